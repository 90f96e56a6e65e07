// What keeps the room server's cost proportional to what it serves: host
// peer windows sized to live connections, states sent at once when the loop
// is idle, and room timers that find the rooms with something to expire.
#include <enet/enet.h>

#include "net/server/host_slots.h"
#include "net_fixture.h"

using namespace net;
using nettest::NetTest;

namespace {

const RoomInfo* FindEntryIn(const std::vector<RoomInfo>& list, const std::string& name) {
    for (const auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

/// A bare ENet host on 127.0.0.1 and raw client hosts, serviced together.
struct SlotRig {
    ENetHost* server = nullptr;
    HostSlots slots;
    std::vector<ENetHost*> clients;
    std::vector<ENetPeer*> links;
    std::vector<bool> connected;

    SlotRig(size_t capacity, size_t minFree) {
        enet_initialize();
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        server = enet_host_create(&a, capacity, 2, 0, 0);
        slots = HostSlots(server, minFree);
    }
    ~SlotRig() {
        for (ENetHost* c : clients) enet_host_destroy(c);
        slots.Restore();
        enet_host_destroy(server);
    }
    void Connect(int n) {
        ENetAddress to{};
        enet_socket_get_address(server->socket, &to);
        enet_address_set_host_ip(&to, "127.0.0.1");
        for (int i = 0; i < n; ++i) {
            clients.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
            links.push_back(enet_host_connect(clients.back(), &to, 2, 0));
            connected.push_back(false);
        }
    }
    int Connected() const { return int(std::count(connected.begin(), connected.end(), true)); }
    void DisconnectAll() {
        for (ENetPeer* l : links) enet_peer_disconnect(l, 0);
    }
    /// Services everything for up to `ms`, or until `done` holds.
    void Pump(int ms, const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && !done()) {
            ENetEvent ev;
            while (enet_host_service(server, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            slots.Grow();
            for (size_t i = 0; i < clients.size(); ++i) {
                while (enet_host_service(clients[i], &ev, 0) > 0) {
                    if (ev.type == ENET_EVENT_TYPE_CONNECT) connected[i] = true;
                    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) connected[i] = false;
                    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

TEST(HostSlots, TheWindowFollowsLiveConnectionsWithinTheCapacity) {
    EXPECT_EQ(HostSlots(nullptr).Headroom(0), HostSlots::kDefaultMinFree);
    SlotRig rig(4000, 128);  // a small window, so that the burst must widen it
    const size_t idle = rig.slots.Window();
    EXPECT_EQ(rig.slots.Capacity(), 4000u);
    EXPECT_EQ(idle, 128u) << "an idle host walks a small window, not its capacity";

    // A burst larger than the window: every connection gets in, the window grows to hold them.
    rig.Connect(300);
    // (the server counts a connection once the client's acknowledgement arrives)
    rig.Pump(10000, [&] { return rig.Connected() == 300 && rig.server->connectedPeers == 300; });
    ASSERT_EQ(rig.Connected(), 300);
    EXPECT_EQ(rig.server->connectedPeers, 300u);
    EXPECT_GE(rig.slots.Window(), 300u);
    EXPECT_LE(rig.slots.Window(), 300u + rig.slots.Headroom(300) * 3);

    // Once they are gone the window shrinks back past the free trailing slots.
    rig.DisconnectAll();
    rig.Pump(5000, [&] { return rig.server->connectedPeers == 0 && rig.Connected() == 0; });
    ASSERT_EQ(rig.server->connectedPeers, 0u);
    rig.slots.Fit();
    EXPECT_EQ(rig.slots.Window(), idle);
}

TEST(HostSlots, NeverWidensPastWhatTheHostWasCreatedWith) {
    SlotRig rig(80, 64);
    rig.Connect(100);
    rig.Pump(3000, [&] { return rig.Connected() == 80; });
    rig.Pump(300, [] { return false; });  // the refused twenty stay refused
    EXPECT_EQ(rig.Connected(), 80);
    EXPECT_EQ(rig.slots.Window(), 80u);
    rig.slots.Fit();
    EXPECT_EQ(rig.slots.Window(), 80u);
}

TEST_F(NetTest, MoreClientsThanTheFirstWindowAllReachTheirRoomsAndHearEachOther) {
    // 150 connections, joined in one burst, on a server created for 4000 per
    // host whose hosts start with a window of 32.
    ServerConfig cfg = FastConfig();
    cfg.hostFreeSlots = 32;
    StartServer(cfg);
    constexpr int kRooms = 15, kPerRoom = 10;
    for (int i = 0; i < kRooms * kPerRoom; ++i) {
        auto& c = Add("u" + std::to_string(i));
        c.client.ConnectUsingSettings(Settings("test"));
    }
    std::vector<bool> asked(clients.size(), false);
    ASSERT_TRUE(PumpUntil(
        [&] {
            int in = 0;
            for (size_t i = 0; i < clients.size(); ++i) {
                auto& c = clients[i]->client;
                if (!asked[i] && c.State() == ClientState::ConnectedToMaster) {
                    c.JoinOrCreateRoom("r" + std::to_string(i / kPerRoom), {});
                    asked[i] = true;
                }
                in += c.InRoom() ? 1 : 0;
            }
            return in == kRooms * kPerRoom;
        },
        20000));
    auto& first = clients[0]->client;
    first.SendStream(first.LocalActor() * 1000 + 1, Bytes(40, 3));
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 1; i < kPerRoom; ++i)
            if (clients[size_t(i)]->rec.streams.empty()) return false;
        return true;
    }));
    for (int i = kPerRoom; i < kRooms * kPerRoom; ++i)
        EXPECT_TRUE(clients[size_t(i)]->rec.streams.empty()) << "a state stays in its room";
}

TEST_F(NetTest, AnIdleServerSendsAStateWithoutWaitingForTheBatchWindow) {
    ServerConfig cfg = FastConfig();
    cfg.streamBatchUs = 30'000'000;  // a window no idle state may wait for
    StartServer(cfg);
    auto& a = InRoom("a", "idle");
    auto& b = InRoom("b", "idle");
    for (int round = 0; round < 3; ++round) {
        a.client.SendStream(1001, Bytes(40, uint8_t(round)));
        ASSERT_TRUE(PumpUntil([&] { return int(b.rec.streams.size()) > round; }, 2000)) << round;
        EXPECT_EQ(b.rec.streams.back().second, Bytes(40, uint8_t(round)));
    }
}

TEST_F(NetTest, RoomTimersFollowTtlChangesAndEmptyRooms) {
    // A seat held for ever expires once the master shortens the time-to-live;
    // a room left empty goes after its own time-to-live; a room in play stays.
    RoomOptions forever;
    forever.playerTtlMs = -1;
    auto& a = InRoom("a", "held", forever);
    auto& b = InRoom("b", "held", forever);
    const int seat = b.client.LocalActor();
    b.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("inactive " + std::to_string(seat)); }));
    PumpFor(200);
    EXPECT_FALSE(a.rec.Has("gone " + std::to_string(seat)));
    ASSERT_TRUE(a.client.SetRoomTtls(150, 0));
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("gone " + std::to_string(seat)); }));

    RoomOptions brief;
    brief.emptyRoomTtlMs = 150;
    auto& c = InRoom("c", "brief", brief);
    auto& watcher = Lobby("w");
    ASSERT_TRUE(PumpUntil([&] {
        return !watcher.rec.roomLists.empty() && FindEntryIn(watcher.rec.roomLists.back(), "brief");
    }));
    c.client.LeaveRoom(false);
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& list : watcher.rec.roomLists)
            if (const RoomInfo* e = FindEntryIn(list, "brief"); e && e->removedFromList) return true;
        return false;
    }));
    EXPECT_TRUE(a.client.InRoom());
    EXPECT_EQ(R(a).PlayerCount(), 1);
}

}  // namespace
