/*
 * Decides when a bot may think: Update calls the subclass's Execute only while the manager lets
 * bots play and the character is alive. Waiting is not checked here, so an Execute that should
 * pause has to ask IsWaiting itself.
 */
#include "game/modes/find_blocks/agent_behaviour.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"

void AgentBehaviour::Awake() {
    m_FBCharacter = gameObject().GetComponent<FindBlocksCharacter>();
    m_Agent = gameObject().GetComponent<Agent>();
    // The character must already be linked at this point, otherwise OnKilled is never subscribed.
    if (m_FBCharacter && m_FBCharacter->Character())
        m_KilledSub = m_FBCharacter->Character()->OnKilled.Subscribe([this] { OnKilled(); });
}

void AgentBehaviour::OnDestroy() {
    if (m_KilledSub && m_FBCharacter && m_FBCharacter->Character())
        m_FBCharacter->Character()->OnKilled.Unsubscribe(m_KilledSub);
    m_KilledSub = 0;
}

void AgentBehaviour::Update() {
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    if (!gm || !gm->BotsPlay()) return;
    if (!m_FBCharacter || !m_FBCharacter->Character() || !m_FBCharacter->Character()->IsAlive)
        return;
    Execute();
}

float AgentBehaviour::Now() const { return static_cast<float>(app().time().time()); }

bool AgentBehaviour::IsWaiting() const { return Now() < m_WaitDue; }

void AgentBehaviour::Wait(float time) {
    // An expired deadline is first pulled up to now. At time 10 with a deadline of 4, Wait(2)
    // gives 12 rather than 6, and a Wait(3) at time 11 extends that to 15.
    if (m_WaitDue < Now()) m_WaitDue = Now();
    m_WaitDue += time;
}
