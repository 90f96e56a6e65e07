#include "apps/game-sim/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "net/server/child_server.h"

namespace simapp {
namespace {

volatile sig_atomic_t g_child = -1;

// A UDP port free on 127.0.0.1 right now (the server binds it a moment later).
std::uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back. A result of 0
    // means failure.
    a.sin_port = 0;
    std::uint16_t port = 0;
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

void OnSignal(int sig) {
    // The test matters: kill with -1 would signal every process the user may signal. kill and
    // _exit may both be called from a handler; SIGINT (2) ends with code 130.
    if (g_child > 0) kill(static_cast<pid_t>(g_child), SIGKILL);
    _exit(128 + sig);
}

}  // namespace

bool ServerProcess::Start(const std::string& binary, bool showLog, std::string& error) {
    if (access(binary.c_str(), X_OK) != 0) {
        error = "room server binary '" + binary + "' not found or not executable (--server-bin)";
        return false;
    }
    m_namePort = FreeUdpPort();
    // The first probe's socket is closed again, so the kernel may offer the same port twice; the
    // loop asks until the two differ or a probe fails.
    std::uint16_t region = FreeUdpPort();
    while (region == m_namePort && region != 0) region = FreeUdpPort();
    if (m_namePort == 0 || region == 0) {
        error = "no free UDP port on 127.0.0.1";
        return false;
    }
    const std::vector<std::string> args = {binary,
                                           "--bind",
                                           "127.0.0.1",
                                           "--public-address",
                                           "127.0.0.1",
                                           "--name-port",
                                           std::to_string(m_namePort),
                                           "--region",
                                           "local:" + std::to_string(region),
                                           // every simulated client comes from 127.0.0.1
                                           "--max-peers-per-address",
                                           "0",
                                           // nor an operator's settings file
                                           "--config",
                                           "none"};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives game-sim
        // The death signal covers only a parent that dies after prctl. If it died between fork and
        // prctl, the parent id has changed and the child leaves by itself.
        if (getppid() != parent) _exit(127);
        if (!showLog) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if execv failed. _exit stops the copy of game-sim from running on in the
        // child.
        _exit(127);
    }
    m_pid = pid;
    g_child = pid;
    // Give it a moment to bind; an early exit means it could not start.
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            g_child = -1;
            // status is the raw wait status: an exit code of 127 shows as 127 * 256 = 32512.
            error = "the room server exited at start (status " + std::to_string(status) + ")";
            return false;
        }
    }
    return true;
}

void ServerProcess::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    bool gone = false;
    // Polls for about 2 s (200 * 10 ms) after SIGTERM before turning to SIGKILL. The waitpid that
    // succeeds also reaps the child, so no zombie stays.
    for (int i = 0; i < 200 && !gone; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            gone = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!gone) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    g_child = -1;
}

double ServerProcess::CpuSeconds() const { return net::ProcessCpuSeconds(m_pid); }

// An empty string means not found; RunOnlineCmd then asks for --server-bin or --server.
std::string DefaultServerBinary() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // build/<preset>/apps/game-sim/game-sim -> build/<preset>/apps/room-server/room-server
    const auto candidate = self.parent_path().parent_path() / "room-server" / "room-server";
    return std::filesystem::exists(candidate, ec) ? candidate.string() : std::string{};
}

void InstallSignalCleanup() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

}  // namespace simapp
