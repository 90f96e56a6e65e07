// Bots online: the master client runs their brains, every other client only
// sees them walk, and a bot's counted task reaches the room's shared count.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/bots/ai_behavior.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/player_controller.h"
#include "game/support/online_match_fixture.h"
#include "net/protocol/custom_types.h"

namespace {

class BotsOnline : public gametest::OnlineMatchTest<gametest::MatchClient> {
protected:
    /// Where each bot of a client's scene stands.
    std::map<std::string, glm::vec3> BotPositions(gametest::MatchClient& c) {
        return c.In([&] {
            std::map<std::string, glm::vec3> out;
            for (PlayerController* p : c.app.FindObjectsOfType<PlayerController>())
                if (p->AI && p->MainBody) out[p->_name] = p->MainBody->transform().position();
            return out;
        });
    }
    int RoomProgress(gametest::MatchClient& c) {
        return c.In([] {
            int v = 0;
            PropertyUtils::TryGetRoomProperty(PropertyKeys::TaskProgress, v);
            return v;
        });
    }
};

TEST_F(BotsOnline, TheMasterWalksTheBotsAndTheirTasksReachTheRoom) {
    gametest::MatchClient& ann = Add("ann", 21);
    gametest::MatchClient& ben = Add("ben", 22);
    Join(ann, "bots-room");
    Join(ben, "bots-room");
    ann.In([&] {
        std::vector<net::Value> bots;
        for (int i = 0; i < 3; ++i)
            bots.push_back(net::CustomTypes::Make(BotNetworkData{0, i + 1, i + 2, 0}));
        ann.client().SetRoomProperties({{std::string(PropertyKeys::BotsData), net::Value(bots)}});
        GameData::AiTaskSubmitRatio() = 10;  // every visit counts
        GameData::AiKillRatio() = 0;         // nobody dies, so the match runs on
        return 0;
    });
    LoadMatch(1);
    ASSERT_TRUE(StepUntil([&] {
        return BotPositions(ann).size() == 3 && BotPositions(ben).size() == 3 &&
               ann.In([] { return GameManager::GameStart(); });
    }));
    // Short stays, so a bot finishes a station within the test.
    ann.In([&] {
        for (PlayerController* p : ann.app.FindObjectsOfType<PlayerController>())
            if (auto* b = dynamic_cast<AIBehavior*>(p->ai); b && p->AI) {
                b->TaskDurationAI = 0.5f;
                b->staytasktime = std::min(b->staytasktime, 0.5f);
            }
        return 0;
    });
    const auto start = BotPositions(ben);

    std::map<std::string, glm::vec3> seen;
    auto allMoved = [&] {
        for (const auto& [name, p] : start)
            if (!seen.count(name) || glm::distance(seen.at(name), p) <= 1.0f) return false;
        return true;
    };
    StepUntil([&] {
        seen = BotPositions(ben);
        return RoomProgress(ben) >= 1 && allMoved();
    });
    // Nobody had written the count before: the first write must not be refused for ever.
    EXPECT_GE(RoomProgress(ben), 1) << "no bot task reached the room";
    // Every bot walked, and the other client saw it walk.
    for (const auto& [name, p] : start) {
        ASSERT_TRUE(seen.count(name)) << name;
        EXPECT_GT(glm::distance(seen.at(name), p), 1.0f) << name << " never moved on ben's screen";
    }
    // Only the master steps the brains: ben's copies never start a stay.
    ben.In([&] {
        for (PlayerController* p : ben.app.FindObjectsOfType<PlayerController>())
            if (auto* b = dynamic_cast<AIBehavior*>(p->ai); b && p->AI) {
                EXPECT_FALSE(b->AiInTask) << p->_name << " stays at a station on a non-master";
            }
        return 0;
    });
}

}  // namespace
