// What a node makes of the directory's view (lobby entries and deltas,
// routing, where a room lives) and the stored form of a node record, over a
// directory whose view the test sets.
#include <gtest/gtest.h>

#include "net/protocol/codes.h"
#include "net/server/directory_link.h"

namespace {

using namespace net;

// Answers with the snapshot the test last stored, so no network or refresh timing is involved. The
// view is null until the first SetView.
class FakeDirectory final : public Directory {
public:
    void Publish(DirectoryNode self) override { published = std::move(self); }
    std::shared_ptr<const DirectoryView> View() const override { return view; }
    int RefreshMs() const override { return 500; }
    DirectoryNode published;
    std::shared_ptr<const DirectoryView> view;
};

Table Entry(const std::string& name, int players) {
    return Table{{int32_t(RoomEntryKey::Name), Value(name)},
                 {int32_t(RoomEntryKey::Removed), Value(false)},
                 {int32_t(RoomEntryKey::PlayerCount), Value(int32_t(players))}};
}

// Region eu, port 5056 and version 1.0 are fixed, so a node's address is its host plus ":5056".
// players is the region's load, which routing compares; it is independent of the player counts in
// rooms.
DirectoryNode Node(const std::string& id, const std::string& host, int players, bool draining,
                   std::vector<std::pair<std::string, int>> rooms) {
    DirectoryNode n;
    n.id = id;
    n.host = host;
    n.draining = draining;
    n.regions.push_back({"eu", 5056, players});
    for (auto& [name, count] : rooms) n.rooms.push_back({"eu", "1.0", Entry(name, count)});
    return n;
}

// Expects a table that holds a Name string, as those from Entry do; the lookups are dereferenced
// without a check.
std::string NameOf(const Value& v) { return *v.Get<Table>()->Find(int32_t(RoomEntryKey::Name))->Get<std::string>(); }
bool RemovedOf(const Value& v) { return *v.Get<Table>()->Find(int32_t(RoomEntryKey::Removed))->Get<bool>(); }

class DirectoryLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeDirectory>();
        // The plain pointer is taken before ownership moves into the link, and is good for as long
        // as the link lives.
        store = fake.get();
        link = std::make_unique<DirectoryLink>(std::move(fake));
    }
    void SetView(std::vector<DirectoryNode> nodes) {
        // A new object is made for each view, so a snapshot already handed out does not change.
        // The link must then be updated before the test asks it anything.
        auto v = std::make_shared<DirectoryView>();
        v->nodes = std::move(nodes);
        store->view = v;
        link->Update();
    }
    FakeDirectory* store = nullptr;
    std::unique_ptr<DirectoryLink> link;
    DirectoryLink::IsLocal none = [](const std::string&) { return false; };
};

TEST_F(DirectoryLinkTest, LobbyDeltasCarryNewChangedAndVanishedRoomsOfLiveNodesOnly) {
    SetView({Node("b", "10.0.0.2", 3, false, {{"x", 1}, {"y", 2}}),
             Node("c", "10.0.0.3", 0, true, {{"drained", 4}})});
    auto local = [](const std::string& n) { return n == "y"; };  // this node holds a "y" of its own
    std::vector<Value> out;
    // Of the three rooms just x comes out: y is hidden by the local room of that name, and drained
    // sits on a draining node.
    link->AppendDelta("eu", "1.0", local, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(NameOf(out[0]), "x");
    EXPECT_EQ(link->Entries("eu", "1.0", local).size(), 1u);
    EXPECT_TRUE(link->Entries("eu", "2.0", local).empty()) << "versions never meet";

    out.clear();
    // The link remembers what it last reported, so a repeat call has nothing to add. AppendDelta
    // appends, hence the clear before it.
    link->AppendDelta("eu", "1.0", local, out);
    EXPECT_TRUE(out.empty()) << "an unchanged view has no delta";

    // x changes, z arrives; then the node dies and both go as removed entries.
    SetView({Node("b", "10.0.0.2", 3, false, {{"x", 2}, {"z", 1}})});
    link->AppendDelta("eu", "1.0", local, out);
    // y has vanished from the view as well, but it was never reported because of the local y, so
    // no removal is sent for it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(NameOf(out[0]), "x");
    EXPECT_EQ(NameOf(out[1]), "z");
    out.clear();
    SetView({});
    link->AppendDelta("eu", "1.0", local, out);
    ASSERT_EQ(out.size(), 2u);
    for (const auto& v : out) EXPECT_TRUE(RemovedOf(v)) << NameOf(v);
}

TEST_F(DirectoryLinkTest, RoutingPicksTheLightestLiveNodeAndCountsWhatItSent) {
    SetView({Node("b", "10.0.0.2", 2, false, {}), Node("c", "10.0.0.3", 0, true, {})});
    const std::string own = "10.0.0.1:5056", b = "10.0.0.2:5056";
    // The last argument is this node's own player count, with -1 when it takes no one. b starts at
    // 2, which ties with 2.
    EXPECT_EQ(link->Route("eu", own, 2), own) << "a tie keeps the player";
    // 5 against 2 goes to b, which the link now counts as 3. That makes the next call, with 3 of
    // our own, a tie that stays here.
    EXPECT_EQ(link->Route("eu", own, 5), b);
    EXPECT_EQ(link->Route("eu", own, 3), own) << "the player sent to b counts there";
    // c has the fewest players with 0, but is passed over because it drains.
    EXPECT_EQ(link->Route("eu", own, -1), b) << "a draining node (ours or c) takes no one";
    // Neither this node nor any other serves us, so the answer is an empty address.
    EXPECT_EQ(link->Route("us", own, -1), "");
    // The same numbers in a new view put b back at 2, so 3 of our own now loses. With the old
    // additions kept, b would stand at 4 and the player would stay.
    SetView({Node("b", "10.0.0.2", 2, false, {})});
    EXPECT_EQ(link->Route("eu", own, 3), b) << "a new view starts the counts again";
    EXPECT_EQ(link->RemoteRegions(), std::vector<std::string>{"eu"});
}

TEST_F(DirectoryLinkTest, ARoomIsFoundOnItsNodeEvenWhileThatNodeDrains) {
    SetView({Node("b", "10.0.0.2", 1, false, {{"open", 1}}), Node("c", "10.0.0.3", 1, true, {{"ending", 3}})});
    EXPECT_EQ(link->RoomAddress("eu", "1.0", "open"), "10.0.0.2:5056");
    // Unlike routing, the lookup does not skip a draining node, because the room exists nowhere
    // else.
    EXPECT_EQ(link->RoomAddress("eu", "1.0", "ending"), "10.0.0.3:5056");
    EXPECT_EQ(link->RoomAddress("eu", "1.0", "nowhere"), "");
    EXPECT_EQ(link->RoomAddress("eu", "2.0", "open"), "");
}

TEST(DirectoryRecord, RoundTripsAndRefusesWhatIsNotARecord) {
    DirectoryNode n = Node("node-a", "10.0.0.1", 7, true, {{"r1", 2}});
    // A nested property table is added so that the comparison of entries below covers more than
    // flat fields.
    n.rooms[0].entry.Set(int32_t(RoomEntryKey::Properties), Value(Table{{"Map", Value(int32_t(2))}}));
    DirectoryNode back;
    std::string why;
    ASSERT_TRUE(DecodeDirectoryNode(EncodeDirectoryNode(n), back, why)) << why;
    EXPECT_EQ(back.id, "node-a");
    EXPECT_EQ(back.host, "10.0.0.1");
    EXPECT_TRUE(back.draining);
    ASSERT_EQ(back.regions.size(), 1u);
    EXPECT_EQ(back.regions[0].players, 7);
    ASSERT_EQ(back.rooms.size(), 1u);
    EXPECT_TRUE(back.rooms[0].entry == n.rooms[0].entry);

    const Bytes garbage = {0xff, 0x01, 0x02};
    EXPECT_FALSE(DecodeDirectoryNode(garbage, back, why));
    EXPECT_FALSE(why.empty());
    DirectoryNode anonymous = n;
    // A record without an id can still be encoded; it is the decoder that refuses it.
    anonymous.id.clear();
    EXPECT_FALSE(DecodeDirectoryNode(EncodeDirectoryNode(anonymous), back, why));

    std::string host;
    uint16_t port = 0;
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"127.0.0.1:6379", true}, {"redis://cache.internal:6380", true}, {"cache", false},
                 {"cache:", false},        {":6379", false},                    {"cache:0", false},
                 {"cache:65536", false},   {"cache:63x9", false},               {"user@cache:6379", false}};
    for (const auto& c : cases) EXPECT_EQ(ParseDirectoryAddress(c.text, host, port), c.ok) << c.text;
    // Parsed again because the loop reused host and port for each case, so their contents depend
    // on the cases before.
    ASSERT_TRUE(ParseDirectoryAddress("redis://cache.internal:6380", host, port));
    EXPECT_EQ(host, "cache.internal");
    EXPECT_EQ(port, 6380);
}

}  // namespace
