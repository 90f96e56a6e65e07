// Load benchmark of the room server, side by side with a bare ENet relay
// (enet_relay.h): each server runs in its own process, the clients in several
// others. R rooms x P clients; every client sends a 40-byte unreliable state
// message F times per second and a 16-byte reliable call to the others once
// per second; the server relays each to the other members of the room.
// Reports delivered messages per second, server CPU (share of one core, from
// /proc), CPU per delivered message, one-way latency percentiles, the knee,
// and the room server's figures as ratios of the relay's.
//
//   build/ci/bench/net_load                       # 30 and 100 rooms of 10 @ 20/s, then the knees
//   build/ci/bench/net_load --rooms 30 --players 10 --rate 20 --seconds 10
//   build/ci/bench/net_load --target server --server-arg --worker-threads --server-arg 4
//   build/ci/bench/net_load --server-cpus 0-3 --client-cpus 4-13
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "enet_relay.h"
#include "engine/core/log.h"
#include "net/client/client.h"
#include "net/server/child_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stamps written by one process are subtracted in another. That works because the steady clock on
// Linux counts from one origin for the whole machine.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Counts CPU time of all threads of the calling process, so a forked client measures itself alone.
double SelfCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// One run's coordination, in memory every process of the run shares.
struct Shared {
    // These must be placed in a shared mapping before the first fork. As ordinary memory, each
    // process would change its own copy.
    std::atomic<int> joined{0}, failed{0}, stop{0};
    // INT64_MAX means the window has not opened: no send time reaches it, so Record drops
    // everything until Run stores a real time.
    std::atomic<int64_t> startNs{INT64_MAX};  ///< counting window; set once everyone joined
    std::atomic<int64_t> sendEndNs{INT64_MAX};  ///< messages sent after this are not counted
    std::atomic<int64_t> endNs{INT64_MAX};
};

enum class Target { Relay, Server };

// Rate is state messages per client per second. The one reliable call per second comes on top and
// is not configurable.
struct Scenario {
    int rooms = 30, players = 10;
    double rate = 20;
    double seconds = 8, warmup = 2;
};

struct Options {
    // Client processes: too few and they, not the server, set the knee.
    int procs = std::max(2, int(std::thread::hardware_concurrency()) - 1);
    // The CPU sets are read only when the matching pin flag is set, so an empty set is never
    // applied.
    cpu_set_t serverCpus{}, clientCpus{};
    bool pinServer = false, pinClients = false;
    std::vector<std::string> serverArgs;
};

// CPU figures are in cores (1.0 is one core fully used) and latencies in milliseconds. ok stays
// false unless the whole run was measured.
struct Result {
    Scenario s;
    Target target = Target::Server;
    double deliveredPerSec = 0, expectedPerSec = 0;
    double serverCpu = 0, clientCpu = 0;
    double streamP50 = 0, streamP99 = 0, rpcP50 = 0, rpcP99 = 0;
    bool ok = false;
    // Example: 0.5 cores at 100,000 delivered messages per second is 5 us per message. With
    // nothing delivered it answers 0 instead of dividing by zero.
    double UsPerMessage() const { return deliveredPerSec > 0 ? 1e6 * serverCpu / deliveredPerSec : 0; }
};

/// Latencies of messages sent inside the window, in ns.
struct Samples {
    std::vector<int64_t> stream, rpc;
    // Selects by send time, so a warm-up message that arrives late is not counted. The arrival
    // limit then cuts off messages still under way after the grace period.
    void Record(const Shared& sh, bool stream_, const uint8_t* data) {
        int64_t sent;
        // Copied out bytewise because the payload inside a received packet need not be aligned for
        // a 64-bit read.
        std::memcpy(&sent, data, 8);
        const int64_t now = NowNs();
        if (sent >= sh.startNs.load(std::memory_order_relaxed) &&
            sent < sh.sendEndNs.load(std::memory_order_relaxed) &&
            now <= sh.endNs.load(std::memory_order_relaxed))
            (stream_ ? stream : rpc).push_back(now - sent);
    }
};

/// One load client: connects, reaches its room, sends and records.
class LoadPeer {
public:
    virtual ~LoadPeer() = default;
    virtual void Connect() = 0;
    virtual void Service() = 0;
    virtual bool Joined() const = 0;
    virtual bool Lost() const = 0;  ///< gave up; Connect again
    virtual void SendState(const net::Bytes& state) = 0;
    virtual void SendCall(const net::Bytes& call) = 0;
    virtual void Disconnect() = 0;
    // When this client's next state message and next call are due. ClientProcess sets and advances
    // them.
    int64_t nextStreamNs = 0, nextRpcNs = 0;
};

// Load client for the room server. It is its own RPC handler, and incoming messages are told apart
// by size: 16 bytes is a call, 40 a state message.
class RoomServerPeer final : public LoadPeer, public net::RpcHandler {
public:
    RoomServerPeer(int index, int players, const net::ClientSettings& settings, Samples& samples,
                   const Shared& sh)
        : m_index(index), m_players(players), m_settings(settings), m_samples(samples), m_sh(sh) {
        m_client.SetRpcHandler(this);
        m_client.SetUserId("load-" + std::to_string(index));
    }
    void OnRpc(const net::RpcCall& call) override {
        if (call.args.empty()) return;
        // Null when the argument is not a byte array, hence the check before its size is read.
        const auto* b = call.args[0].Get<net::Bytes>();
        if (b && b->size() == 16) m_samples.Record(m_sh, false, b->data());
    }
    void OnStream(int, int, const net::Bytes& data) override {
        if (data.size() == 40) m_samples.Record(m_sh, true, data.data());
    }
    void Connect() override {
        // Cleared on each attempt, so a client that lost its connection asks for its room again
        // after reconnecting.
        m_asked = false;
        m_client.ConnectUsingSettings(m_settings);
    }
    void Service() override {
        m_client.Service();
        // Asks once per connection, as soon as the master is reached. Integer division groups the
        // clients: with 10 players, clients 20 to 29 all name room-2, and whoever comes first
        // creates it.
        if (!m_asked && m_client.State() == net::ClientState::ConnectedToMaster) {
            m_client.JoinOrCreateRoom("room-" + std::to_string(m_index / m_players), net::RoomOptions{});
            m_asked = true;
        }
    }
    bool Joined() const override { return m_client.InRoom(); }
    bool Lost() const override { return m_client.State() == net::ClientState::Disconnected; }
    void SendState(const net::Bytes& state) override {
        // Derives a view id from the actor number, so members of a room do not share one: actor 3
        // sends as 3001.
        m_client.SendStream(m_client.LocalActor() * 1000 + 1, state);
    }
    void SendCall(const net::Bytes& call) override {
        m_client.Rpc(m_client.LocalActor() * 1000 + 1, "Tick", net::RpcTarget::Others, {net::Value(call)});
    }
    void Disconnect() override { m_client.Disconnect(); }

private:
    int m_index, m_players;
    net::ClientSettings m_settings;
    Samples& m_samples;
    const Shared& m_sh;
    net::Client m_client;
    bool m_asked = false;
};

// The same load over plain ENet. The room number travels in the connect request, so being
// connected already counts as having joined.
class RelayPeer final : public LoadPeer {
public:
    RelayPeer(int index, int players, uint16_t port, Samples& samples, const Shared& sh)
        : m_room(uint32_t(index / players)), m_port(port), m_samples(samples), m_sh(sh) {
        // One outgoing peer, two channels and no bandwidth limits. On failure the host stays null,
        // which Connect reports as lost and Service skips.
        m_host = enet_host_create(nullptr, 1, 2, 0, 0);
    }
    ~RelayPeer() override {
        if (m_host) enet_host_destroy(m_host);
    }
    void Connect() override {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = m_port;
        m_lost = false;
        m_peer = m_host ? enet_host_connect(m_host, &a, 2, m_room) : nullptr;
        // An attempt that could not even start is marked lost, so the join loop tries again.
        if (!m_peer) m_lost = true;
    }
    void Service() override {
        if (!m_host) return;
        ENetEvent ev;
        // A timeout of zero drains what is pending without waiting, since one thread serves many
        // clients.
        while (enet_host_service(m_host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                m_connected = true;
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                m_connected = false;
                m_lost = true;
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                if (ev.packet->dataLength == 40 || ev.packet->dataLength == 16)
                    m_samples.Record(m_sh, ev.packet->dataLength == 40, ev.packet->data);
                // ENet hands a received packet over to the receiver, so it must be freed here,
                // after Record has read the stamp.
                enet_packet_destroy(ev.packet);
            }
        }
    }
    bool Joined() const override { return m_connected; }
    bool Lost() const override { return m_lost; }
    // State goes unreliably on channel 1 and calls reliably on channel 0, so a call being resent
    // does not hold back state messages.
    void SendState(const net::Bytes& state) override { Send(state, 1, 0); }
    void SendCall(const net::Bytes& call) override { Send(call, 0, ENET_PACKET_FLAG_RELIABLE); }
    void Disconnect() override {
        if (m_peer && m_connected) enet_peer_disconnect(m_peer, 0);
        if (m_host) enet_host_flush(m_host);
    }

private:
    // Does nothing until connected. m_peer may be null or stale before that.
    void Send(const net::Bytes& b, uint8_t channel, uint32_t flags) {
        if (!m_connected) return;
        enet_peer_send(m_peer, channel, enet_packet_create(b.data(), b.size(), flags));
    }
    uint32_t m_room;
    uint16_t m_port;
    Samples& m_samples;
    const Shared& m_sh;
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    bool m_connected = false, m_lost = false;
};

// A pipe may take only part of the data, so this loops over the rest. It blocks while the pipe is
// full, and gives up silently on an error, which the reader sees as a short stream.
void WriteAll(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

// True only when all n bytes arrived. An end of file or an error before that gives false, which is
// how a child that died early is noticed.
bool ReadAll(int fd, void* data, size_t n) {
    auto* p = static_cast<uint8_t*>(data);
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

/// A client process: clients `first`, `first + step`, ... of the run, on one thread.
void ClientProcess(std::vector<std::unique_ptr<LoadPeer>>& mine, const Scenario& s, int total,
                   Shared& sh, Samples& samples, int out) {
    // Connect and join a few at a time (a storm of thousands of handshakes
    // only measures the kernel); a client whose attempt failed tries again.
    auto deadline = Clock::now() + std::chrono::seconds(90);
    // Marks clients already added to the shared count, so each is counted once although the loop
    // keeps visiting it.
    std::vector<bool> counted(mine.size(), false);
    size_t next = 0;
    int inFlight = 0, done = 0;
    while (done < int(mine.size()) && Clock::now() < deadline && !sh.failed.load()) {
        // At most 16 clients per process are connecting at a time. A lost client keeps its slot
        // while it retries, because a slot is freed only on joining.
        while (inFlight < 16 && next < mine.size()) {
            mine[next++]->Connect();
            ++inFlight;
        }
        // Clients that have joined are serviced too, otherwise their connections could time out
        // while the rest are still connecting.
        for (size_t k = 0; k < next; ++k) {
            auto& c = *mine[k];
            c.Service();
            if (counted[k]) continue;
            if (c.Lost()) {
                c.Connect();
            } else if (c.Joined()) {
                counted[k] = true;
                --inFlight;
                ++done;
                sh.joined.fetch_add(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // One process that cannot bring in all its clients ends the run for everyone: the others and
    // Run watch this flag.
    if (done < int(mine.size())) sh.failed = 1;
    // Holds back the load until every process is done joining, but keeps the connections serviced.
    while (sh.joined.load() < total && !sh.failed.load() && !sh.stop.load()) {
        for (auto& c : mine) c->Service();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Stagger the senders across one period.
    const int64_t streamPeriod = int64_t(1e9 / s.rate), rpcPeriod = 1'000'000'000;
    const int64_t start = NowNs();
    for (size_t k = 0; k < mine.size(); ++k) {
        // Multiplying by a prime and taking the remainder scatters neighbours over the period. At
        // 20/s the period is 50 ms, so client 1 starts at 919/1000 of it (45.95 ms) and client 2
        // at 838/1000 (41.9 ms).
        mine[k]->nextStreamNs = start + int64_t(k * 7919 % 1000) * streamPeriod / 1000;
        mine[k]->nextRpcNs = start + int64_t(k * 104729 % 1000) * rpcPeriod / 1000;
    }
    net::Bytes state(40, 0), call(16, 0);
    double cpu0 = SelfCpuSeconds();
    bool cpuStarted = false;
    while (!sh.stop.load(std::memory_order_relaxed)) {
        const int64_t now = NowNs();
        // Restarts the CPU reading at the first pass after the window opens, so joining and
        // warm-up are left out.
        if (!cpuStarted && now >= sh.startNs.load()) {
            cpu0 = SelfCpuSeconds();
            cpuStarted = true;
        }
        for (auto& c : mine) {
            if (now >= c->nextStreamNs) {
                // The stamp is the time this pass began, so the latency also includes the wait
                // behind clients handled earlier in the pass.
                std::memcpy(state.data(), &now, 8);
                c->SendState(state);
                // Advances from the due time and not from now, so a late pass does not lower the
                // average rate. A client that fell behind catches up by one message per pass.
                c->nextStreamNs += streamPeriod;
            }
            if (now >= c->nextRpcNs) {
                std::memcpy(call.data(), &now, 8);
                c->SendCall(call);
                c->nextRpcNs += rpcPeriod;
            }
            c->Service();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double cpu = cpuStarted ? SelfCpuSeconds() - cpu0 : 0;
    // CPU time, two counts, then the two arrays: Run reads them back in this order, so both ends
    // must change together.
    const uint64_t counts[2] = {samples.stream.size(), samples.rpc.size()};
    WriteAll(out, &cpu, sizeof cpu);
    WriteAll(out, counts, sizeof counts);
    WriteAll(out, samples.stream.data(), counts[0] * sizeof(int64_t));
    WriteAll(out, samples.rpc.data(), counts[1] * sizeof(int64_t));
    // Disconnects only after the results are written, and the passes below give the goodbyes a
    // chance to go out.
    for (auto& c : mine) c->Disconnect();
    for (int i = 0; i < 20; ++i)
        for (auto& c : mine) c->Service();
}

// Picks the sample at rank p x size, in ms: of 1000 samples, 0.99 takes index 990. The index is
// capped at the last element. The vector is partly reordered, which does not matter to later
// calls.
double Percentile(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return double(v[k]) / 1e6;
}

/// Forks a child that dies with this process and runs `body(writeFd)` as its
/// whole life; the parent reads what it writes from `readFd`. -1 when it failed.
pid_t ForkWithPipe(int& readFd, const std::function<int(int)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The kernel kills the child when its parent goes, so an interrupted benchmark leaves no
        // servers or clients running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above took effect, and no signal would come
        // then. A changed parent pid reveals that.
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        const int code = body(fds[1]);
        close(fds[1]);
        // Leaves without unwinding, so the child does not run destructors for its copies of the
        // parent's objects, such as the server handle in Run, nor flush inherited output a second
        // time.
        _exit(code);
    }
    // The parent must drop its write end, or reading would never reach end of file after the child
    // exits. Doing it before the next fork also keeps later children from inheriting it.
    close(fds[1]);
    if (pid < 0) close(fds[0]);
    readFd = pid < 0 ? -1 : fds[0];
    return pid;
}

/// The relay in a process of its own; answers its pid and port.
pid_t StartRelay(size_t maxPeers, uint16_t& port) {
    int fd = -1;
    const pid_t pid = ForkWithPipe(fd, [&](int out) {
        return bench::RunEnetRelay(maxPeers, [&](uint16_t p) { WriteAll(out, &p, sizeof p); });
    });
    // Blocks until the relay reports its port, so it can be reached once this returns. Port 0
    // tells the caller that the start failed.
    if (pid < 0 || !ReadAll(fd, &port, sizeof port)) port = 0;
    if (fd >= 0) close(fd);
    return pid;
}

// Asks politely first, polls for up to 300 x 10 ms = 3 s, then kills. Either way the child is
// reaped.
void StopProcess(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts the server, forks the clients, waits for all to join, measures one window, collects the
// samples and tears everything down. A failure at any stage returns a result with ok false.
Result Run(Target target, const Scenario& s, const Options& opt) {
    Result res;
    res.s = s;
    res.target = target;
    const int total = s.rooms * s.players;
    // Keeps the original CPU set, because pinning changes this process itself and has to be undone
    // after the server is forked.
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    // The server inherits the pinning of the process that forks it.
    if (opt.pinServer) sched_setaffinity(0, sizeof opt.serverCpus, &opt.serverCpus);
    net::ChildServer server;
    pid_t serverPid = -1;
    uint16_t relayPort = 0;
    if (target == Target::Server) {
        std::vector<std::string> args = {"--http-port", "-1", "--max-peers-per-address", "0"};
        // Added after the fixed arguments, so they come last on the server's command line.
        args.insert(args.end(), opt.serverArgs.begin(), opt.serverArgs.end());
        std::string err;
        if (server.Start(net::RoomServerInBuildTree(), args, err)) serverPid = server.Pid();
        else std::fprintf(stderr, "room-server: %s\n", err.c_str());
    } else {
        // Leaves room for 16 peers beyond the clients.
        serverPid = StartRelay(size_t(total) + 16, relayPort);
        if (relayPort == 0) StopProcess(serverPid), serverPid = -1;
    }
    // Without this the client processes, forked next, would inherit the server's CPUs and compete
    // with it.
    if (opt.pinServer) sched_setaffinity(0, sizeof all, &all);
    if (serverPid <= 0) return res;
    const net::ClientSettings settings = server.Settings("bench");

    // Mapped shared and built before any fork, so all clients see the same counters at the same
    // address.
    auto* sh = new (mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                         -1, 0)) Shared;
    // No more processes than clients, and at least one, whatever --procs says.
    const int procs = std::max(1, std::min(opt.procs, total));
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int t = 0; t < procs; ++t) {
        int fd = -1;
        // Process t takes clients t, t + procs and so on. With 4 processes, process 1 gets 1, 5,
        // 9, which spreads a room's members over several processes.
        const pid_t pid = ForkWithPipe(fd, [&](int out) {
            if (opt.pinClients) sched_setaffinity(0, sizeof opt.clientCpus, &opt.clientCpus);
            Samples samples;
            std::vector<std::unique_ptr<LoadPeer>> mine;
            for (int i = t; i < total; i += procs) {
                if (target == Target::Server)
                    mine.push_back(std::make_unique<RoomServerPeer>(i, s.players, settings, samples, *sh));
                else
                    mine.push_back(std::make_unique<RelayPeer>(i, s.players, relayPort, samples, *sh));
            }
            ClientProcess(mine, s, total, *sh, samples, out);
            return 0;
        });
        // With a process short, the joined count cannot reach the total, so the run ends as not
        // ready.
        if (pid < 0) break;
        children.push_back(pid);
        pipes.push_back(fd);
    }
    // Longer than the 90 s the clients allow themselves, so their failure flag normally ends this
    // wait first.
    auto setupDeadline = Clock::now() + std::chrono::seconds(100);
    while (sh->joined.load() < total && !sh->failed.load() && Clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool ready = sh->joined.load() >= total;
    if (!ready) std::fprintf(stderr, "only %d of %d clients reached their rooms\n", sh->joined.load(), total);
    double cpu0 = 0, cpu1 = 0;
    int64_t w0 = 0, w1 = 0;
    if (ready) {
        // The clients already send at full rate here, but nothing is counted because the window is
        // still closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(int(s.warmup * 1000)));
        w0 = NowNs();
        cpu0 = net::ProcessCpuSeconds(serverPid);
        sh->startNs = w0;
        std::this_thread::sleep_for(std::chrono::milliseconds(int(s.seconds * 1000)));
        w1 = NowNs();
        cpu1 = net::ProcessCpuSeconds(serverPid);
        // Messages sent before the end may still be in flight: give them 200 ms.
        sh->sendEndNs = w1;
        // 200 ms of grace for arrivals. The sleep that follows is 50 ms longer, so the clients
        // still run when the grace ends.
        sh->endNs = w1 + 200'000'000;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Clients write their results only after seeing this, so it must be set before the pipes are
    // read, also when the run failed.
    sh->stop = 1;
    std::vector<int64_t> st, rp;
    for (int fd : pipes) {
        double cpu = 0;
        uint64_t counts[2] = {0, 0};
        // Pipes are drained before waiting for the children. The samples can exceed what a pipe
        // holds, and a child blocked in write would never exit.
        if (ReadAll(fd, &cpu, sizeof cpu) && ReadAll(fd, counts, sizeof counts)) {
            res.clientCpu += cpu;
            const size_t a = st.size(), b = rp.size();
            // Grows both vectors and reads straight into the new tail. If either read falls short,
            // both return to their old size, so no half-filled samples are counted.
            st.resize(a + counts[0]);
            rp.resize(b + counts[1]);
            if (!ReadAll(fd, st.data() + a, counts[0] * sizeof(int64_t)) ||
                !ReadAll(fd, rp.data() + b, counts[1] * sizeof(int64_t)))
                st.resize(a), rp.resize(b);
        }
        close(fd);
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    // Comes after every child has been reaped, when no other process uses the counters.
    sh->~Shared();
    munmap(sh, sizeof(Shared));
    if (target == Target::Server) server.Stop();
    else StopProcess(serverPid);
    if (!ready) return res;

    // Uses the measured length, since a sleep may last longer than asked.
    const double secs = double(w1 - w0) / 1e9;
    res.deliveredPerSec = double(st.size() + rp.size()) / secs;
    // Each client sends rate + 1 messages per second to the others in its room: 300 clients x 21 x
    // 9 = 56,700 per second for 30 rooms of 10 at 20/s.
    res.expectedPerSec = double(total) * (s.rate + 1.0) * double(s.players - 1);
    // CPU seconds used per second of window, so a server with several busy threads can exceed 1.0.
    res.serverCpu = (cpu1 - cpu0) / secs;
    res.clientCpu /= secs + 0.45;
    res.streamP50 = Percentile(st, 0.50);
    res.streamP99 = Percentile(st, 0.99);
    res.rpcP50 = Percentile(rp, 0.50);
    res.rpcP99 = Percentile(rp, 0.99);
    res.ok = true;
    return res;
}

void Print(const Result& r) {
    std::printf(
        "%-6s %4d rooms x %2d @ %4.1f/s | delivered %9.0f/s (%5.1f%% of %9.0f) | server CPU %6.1f%% "
        "| %5.2f us/msg | unreliable p50 %6.2f p99 %7.2f ms | reliable p50 %6.2f p99 %7.2f ms "
        "| clients %.1f cores\n",
        r.target == Target::Relay ? "relay" : "server", r.s.rooms, r.s.players, r.s.rate,
        r.deliveredPerSec, r.expectedPerSec > 0 ? 100.0 * r.deliveredPerSec / r.expectedPerSec : 0,
        r.expectedPerSec, 100.0 * r.serverCpu, r.UsPerMessage(), r.streamP50, r.streamP99, r.rpcP50,
        r.rpcP99, r.clientCpu);
    std::fflush(stdout);
}

void PrintRatio(const Result& server, const Result& relay) {
    // Answers 0 when the relay figure is zero, so a ratio of 0.00 means there was nothing to
    // compare with.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("ratio  server/relay: CPU per message %.2f | unreliable p50 %.2f p99 %.2f | reliable p50 %.2f p99 %.2f\n",
                ratio(server.UsPerMessage(), relay.UsPerMessage()), ratio(server.streamP50, relay.streamP50),
                ratio(server.streamP99, relay.streamP99), ratio(server.rpcP50, relay.rpcP50),
                ratio(server.rpcP99, relay.rpcP99));
    std::fflush(stdout);
}

/// Adds rooms until the reliable p99 passes 100 ms or less than 90 % of the
/// offered messages arrive; answers the last good run.
Result Knee(Target target, Scenario s, int start, int step, int maxClients, const Options& opt) {
    // Its ok flag stays false until a run passes the limits, which tells "no good run" apart from
    // a real result.
    Result last;
    // With the defaults and 10 players this tries 50, 75 and so on up to 600 rooms, where 6000
    // clients is reached. Each step is a complete run with a fresh server.
    for (int rooms = start; rooms * s.players <= maxClients; rooms += step) {
        s.rooms = rooms;
        Result r = Run(target, s, opt);
        // A run that could not be set up ends the search too, and the last good result still
        // stands.
        if (!r.ok) break;
        Print(r);
        if (r.rpcP99 > 100.0 || r.deliveredPerSec < 0.9 * r.expectedPerSec) break;
        last = r;
    }
    const char* name = target == Target::Relay ? "relay" : "server";
    if (last.ok)
        std::printf("knee %-6s: last good %d rooms, %.0f delivered/s, %.2f us/msg\n", name,
                    last.s.rooms, last.deliveredPerSec, last.UsPerMessage());
    else
        std::printf("knee %-6s: already past it at %d rooms (start lower with --knee-start)\n", name,
                    start);
    std::fflush(stdout);
    return last;
}

// Reads a list such as 0-3,8 into the set, here CPUs 0, 1, 2, 3 and 8. Anything malformed, or an
// empty list, gives false.
bool ParseCpus(const char* text, cpu_set_t& set) {
    CPU_ZERO(&set);
    std::string t = text ? text : "";
    size_t i = 0;
    while (i < t.size()) {
        char* end = nullptr;
        // A single number is treated as a range of one, so b starts equal to a.
        long a = std::strtol(t.c_str() + i, &end, 10), b = a;
        // No digits were consumed, so this is not a number. Without the check the loop could stay
        // at the same position.
        if (end == t.c_str() + i) return false;
        i = size_t(end - t.c_str());
        if (i < t.size() && t[i] == '-') {
            b = std::strtol(t.c_str() + i + 1, &end, 10);
            i = size_t(end - t.c_str());
        }
        // Rejects negative and reversed ranges, and keeps CPU_SET inside the bounds of the
        // fixed-size set.
        if (a < 0 || b < a || b >= CPU_SETSIZE) return false;
        for (long c = a; c <= b; ++c) CPU_SET(size_t(c), &set);
        if (i < t.size() && t[i] == ',') ++i;
        else if (i < t.size()) return false;
    }
    return CPU_COUNT(&set) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetConsoleLevel(engine::log::Level::Warn);
    // A write to a pipe whose reader has gone then returns an error, which WriteAll handles,
    // instead of killing the process. Forked clients inherit the setting.
    signal(SIGPIPE, SIG_IGN);
    Scenario one;
    Options opt;
    bool single = false, knee = true, relay = true, server = true, scenariosToo = true;
    int kneeStart = 50, kneeStep = 25, kneeMaxClients = 6000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it. A missing one reads as an empty text,
        // which atof turns into 0.
        auto text = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        auto next = [&]() -> double { return std::atof(text()); };
        bool ok = true;
        if (a == "--rooms") one.rooms = int(next()), single = true;
        else if (a == "--players") one.players = int(next()), single = true;
        else if (a == "--rate") one.rate = next(), single = true;
        else if (a == "--seconds") one.seconds = next();
        else if (a == "--warmup") one.warmup = next();
        else if (a == "--procs") opt.procs = int(next());
        else if (a == "--no-knee") knee = false;
        else if (a == "--knee-only") scenariosToo = false;
        else if (a == "--knee-start") kneeStart = int(next());
        else if (a == "--knee-step") kneeStep = int(next());
        else if (a == "--knee-max-clients") kneeMaxClients = int(next());
        else if (a == "--server-arg") opt.serverArgs.emplace_back(text());
        else if (a == "--server-cpus") ok = opt.pinServer = ParseCpus(text(), opt.serverCpus);
        else if (a == "--client-cpus") ok = opt.pinClients = ParseCpus(text(), opt.clientCpus);
        else if (a == "--target") {
            std::string t = text();
            relay = t == "relay" || t == "both";
            server = t == "server" || t == "both";
            ok = relay || server;
        } else ok = false;
        // Runs after each option, so a missing or non-numeric room count, rate or knee step has
        // become 0 and is refused here.
        if (!ok || one.rooms < 1 || one.players < 2 || one.rate <= 0 || kneeStep < 1) {
            std::fprintf(stderr,
                         "usage: net_load [--target relay|server|both] [--rooms R --players P --rate F]\n"
                         "                [--seconds S] [--warmup W] [--procs N] [--server-arg A]...\n"
                         "                [--server-cpus LIST] [--client-cpus LIST] [--no-knee | --knee-only]\n"
                         "                [--knee-start R] [--knee-step N] [--knee-max-clients N]\n");
            return 2;
        }
    }
    std::vector<Scenario> scenarios;
    // Naming rooms, players or rate asks for that one scenario only, so the knee search is dropped
    // even without --no-knee.
    if (single) {
        scenarios.push_back(one);
        knee = false;
    } else if (scenariosToo) {
        // Copied from the parsed options, so --seconds and --warmup still apply while players and
        // rate are fixed.
        Scenario a = one;
        a.players = 10, a.rate = 20;
        a.rooms = 30;
        scenarios.push_back(a);
        a.rooms = 100;
        scenarios.push_back(a);
    }
    for (const auto& s : scenarios) {
        Result rr, rs;
        // The relay runs to completion before the server starts, so the two never compete for the
        // machine. A run that fails ends the program with code 1.
        if (relay && !(rr = Run(Target::Relay, s, opt)).ok) return 1;
        if (relay) Print(rr);
        if (server && !(rs = Run(Target::Server, s, opt)).ok) return 1;
        if (server) Print(rs);
        if (relay && server) PrintRatio(rs, rr);
    }
    if (!knee) return 0;
    Scenario k = one;
    // Uses 5 s windows whatever --seconds says, since the search may need many runs. The warm-up
    // option is kept.
    k.players = 10, k.rate = 20, k.seconds = 5;
    std::printf("knee search (rooms of 10 @ 20/s, from %d rooms by %d):\n", kneeStart, kneeStep);
    Result kr, ks;
    if (relay) kr = Knee(Target::Relay, k, kneeStart, kneeStep, kneeMaxClients, opt);
    if (server) ks = Knee(Target::Server, k, kneeStart, kneeStep, kneeMaxClients, opt);
    // Compares delivered messages per second at each side's last good run, so it needs a good run
    // from both.
    if (relay && server && kr.ok && ks.ok)
        std::printf("knee ratio server/relay: %.2f\n", ks.deliveredPerSec / kr.deliveredPerSec);
    return 0;
}
