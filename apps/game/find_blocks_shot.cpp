/*
 * Brings a find-blocks match to a chosen end, and can hand the local seat to the bot brain.
 * Installing it stores the side to play in the preferences and subscribes to scene loads; each
 * load of the find-blocks scene gets a new component with its own clock and flags. That component
 * waits for the players, seats the autopilot, and triggers the outcome after the delay.
 */
#include "find_blocks_shot.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/match/network_mode.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/modes/find_blocks/player_character.h"
#include "game/ui/ui_timer.h"

namespace {

class FindBlocksShot : public engine::Component {
public:
    std::string finish;
    float after = 2;
    bool autopilot = false;

    void Update() override {
        FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
        GameModePlayerManager* pm = GameModePlayerManager::Instance();
        // Waits until the players are spawned and a local one exists, then seats the autopilot
        // once. This stands before the empty-finish return, so the autopilot also works without a
        // chosen ending.
        if (autopilot && !m_seated && pm && pm->Spawned() && pm->LocalPlayer()) {
            m_seated = true;
            if (auto* pc = dynamic_cast<PlayerCharacter*>(pm->LocalPlayer())) pc->m_Autopilot = true;
            if (auto* agent = pm->LocalPlayer()->gameObject().GetComponent<Agent>()) agent->Activate();
        }
        if (finish.empty()) return;
        if (m_done || !gm || !pm || gm->State() != FindBlocksGameManager::GameState::Game) return;
        // Counts only frames in the Game state, so time spent before the chase does not use up the
        // delay.
        m_elapsed += app().time().deltaTime();
        if (m_elapsed < after || !pm->LocalPlayer()) return;
        // Set before the outcome is triggered, so later frames cannot trigger it again.
        m_done = true;
        auto* me = pm->LocalPlayer()->gameObject().GetComponent<FindBlocksCharacter>();
        if (finish == "timeup") {
            // Restarts the match timer at 1, leaving the ending to the timer's own expiry.
            gm->m_Timer->StartTimer(1);
        } else if (finish == "death") {
            me->KillCharacter();
        } else {
            // Every block carried in by a runner: the local one, or a bot when the player hunts.
            FindBlocksCharacter* carrier = me;
            // For "win" the local character is a runner and stays the carrier. For "lose" it is
            // the enemy, so the last runner in the player list takes over.
            if (me->IsEnemy)
                for (BaseCharacter* c : pm->Players)
                    if (auto* f = c->gameObject().GetComponent<FindBlocksCharacter>(); f && !f->IsEnemy)
                        carrier = f;
            if (!gm->BlockReciever()) return;
            // Whoever carries a block hands it in; the rest the carrier fetches.
            for (BaseCharacter* c : pm->Players)
                if (auto* f = c->gameObject().GetComponent<FindBlocksCharacter>(); f && f->HasBlocks())
                    f->DeliverBlocks(*gm->BlockReciever());
            // Blocks already carried were handed in above; this picks up those still active, and
            // the delivery after the loop hands them in together.
            for (Block* b : gm->Blocks)
                if (b->IsActive) carrier->PickupBlock(*b);
            carrier->DeliverBlocks(*gm->BlockReciever());
        }
    }

private:
    float m_elapsed = 0;
    bool m_done = false;
    bool m_seated = false;
};

}  // namespace

void InstallFindBlocksShot(engine::App& app, const std::string& finish, float after,
                           bool autopilot) {
    if (finish.empty() && !autopilot) return;
    // The side is stored at install time, so it is in the preferences before the find-blocks scene
    // loads.
    if (finish == "lose") app.prefs().SetInt(GameModePlayerManager::kIsEnemyKey, 1);
    if (finish == "win" || finish == "death" || finish == "timeup")
        app.prefs().SetInt(GameModePlayerManager::kIsEnemyKey, 0);
    // The strings and numbers are copied because the callback runs after this call has returned.
    // The app is held by reference and must outlive the subscription.
    app.sceneLoaded().Subscribe([&app, finish, after, autopilot](int index) {
        if (index != SceneIndex::FindBlocks) return;
        auto& shot = app.CreateObject("Finish Shot").AddComponent<FindBlocksShot>();
        shot.finish = finish;
        shot.after = after;
        shot.autopilot = autopilot;
    });
}
