// The room-server binary as a child process (see child_server.h).
#include "net/server/child_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace net {
namespace {

// Binding to port 0 makes the kernel pick a free port, and getsockname reads back which one. The
// socket is closed again because the child has to bind the port itself. Any failure yields 0.
uint16_t FreeLoopbackUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

}  // namespace

bool ChildServer::Start(const std::string& binary, const std::vector<std::string>& extraArgs,
                        std::string& error) {
    m_namePort = FreeLoopbackUdpPort();
    // The first probe's socket is closed by now, so the kernel may hand out the same number again.
    // The test for 0 ends the loop when probing fails, where two zeros would otherwise repeat
    // forever.
    do m_regionPort = FreeLoopbackUdpPort();
    while (m_regionPort == m_namePort && m_regionPort != 0);
    if (m_namePort == 0 || m_regionPort == 0) {
        error = "no free UDP port";
        return false;
    }
    // mkstemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real file name.
    char path[] = "/tmp/room-server-test-XXXXXX";
    int logFd = mkstemp(path);
    if (logFd < 0) {
        error = "cannot make a log file";
        return false;
    }
    m_logPath = path;
    std::vector<std::string> args = {binary, "--bind", "127.0.0.1", "--name-port",
                                     std::to_string(m_namePort), "--region",
                                     "local:" + std::to_string(m_regionPort)};
    // Its settings file (written on first run) next to the log, not in the user's config folder.
    if (std::find(extraArgs.begin(), extraArgs.end(), "--config") == extraArgs.end()) {
        // Set only when the caller passed no --config, so Stop() deletes a generated settings file
        // and leaves a caller's own alone.
        m_configPath = m_logPath + ".conf";
        args.insert(args.end(), {"--config", m_configPath});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Taken before the fork so that the child can tell whether its parent is still the same
    // process.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(logFd);
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
        // The death signal covers only a parent that dies after the prctl call. If it died
        // earlier, the child already has another parent and leaves here.
        if (getppid() != parent) _exit(127);
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        setenv("GAME_LOG_LEVEL", "debug", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stdio buffers
        // inherited from the parent.
        _exit(127);
    }
    close(logFd);
    m_pid = pid;
    // Text or JSON-lines log.
    bool started = false;
    // Waits about five seconds at most; Running() cuts that short when the child has already
    // exited, for example after a failed execv.
    for (int waited = 0; waited < 5000 && !started && Running(); waited += 10) {
        const std::string log = Log();
        started = log.find("room-server: started") != std::string::npos ||
                  log.find("\"event\":\"started\"") != std::string::npos;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!started) {
        // The log must be read before Stop(), which deletes the file.
        error = "the server did not start: " + Log();
        Stop();
        return false;
    }
    return true;
}

int ChildServer::WaitExit(int maxMs) {
    // -1 also means that no child is tracked: none was started, or it has already been reaped.
    if (m_pid <= 0) return -1;
    for (int waited = 0; waited <= maxMs; waited += 10) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // An exit with code 3 gives 3; a death by SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void ChildServer::Signal(int sig) const {
    if (m_pid > 0) kill(m_pid, sig);
}

bool ChildServer::Running() const {
    if (m_pid <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means the child exists and has not changed state. Any other result drops the
    // id, which is why m_pid is mutable.
    if (waitpid(m_pid, &status, WNOHANG) == 0) return true;
    m_pid = -1;  // reaped: never signal that id again
    return false;
}

void ChildServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        bool gone = false;
        // 300 rounds of 10 ms make the three seconds of grace.
        for (int i = 0; i < 300 && !gone; ++i) {
            gone = waitpid(m_pid, &status, WNOHANG) == m_pid;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    // Runs without a live child too, so a failed Start() or a child reaped elsewhere still gets
    // its files removed. Clearing the names makes a second Stop() harmless.
    if (!m_logPath.empty()) {
        unlink(m_logPath.c_str());
        m_logPath.clear();
    }
    if (!m_configPath.empty()) {
        unlink(m_configPath.c_str());
        m_configPath.clear();
    }
}

ClientSettings ChildServer::Settings(const std::string& appVersion) const {
    ClientSettings s;
    s.nameServerHost = "127.0.0.1";
    s.nameServerPort = m_namePort;
    s.appVersion = appVersion;
    s.fixedRegion = "local";
    return s;
}

uint16_t ChildServer::HttpPort() const {
    const std::string key = "http endpoints on 127.0.0.1:";
    if (!WaitForLog(key, 3000)) return 0;  // it binds right after the game hosts
    const std::string log = Log();
    return uint16_t(std::atoi(log.c_str() + log.find(key) + key.size()));
}

std::string ChildServer::Log() const {
    std::ifstream f(m_logPath);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool ChildServer::WaitForLog(const std::string& text, int maxMs) const {
    for (int waited = 0;; waited += 10) {
        // Checked before the time limit, so the log is read at least once even with a limit of 0.
        if (Log().find(text) != std::string::npos) return true;
        if (waited >= maxMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

long ChildServer::RssKb() const {
    if (m_pid <= 0) return 0;
    std::ifstream f("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double ProcessCpuSeconds(pid_t pid) {
    if (pid <= 0) return 0;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold spaces) start past the last ')';
    // utime and stime are fields 14 and 15.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // Skipping ") " makes field 3 the first one read, hence the loop's start at 3.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // The kernel counts in clock ticks: 150 + 50 ticks at 100 per second are 2.0 seconds.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::string RoomServerInBuildTree() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "apps" / "room-server" / "room-server").string();
}

double ChildServer::CpuSeconds() const { return ProcessCpuSeconds(m_pid); }

}  // namespace net
