/*
 * Spreads the active children in a line around a middle slot, once at Start and again on each
 * landscape mode change, with Adaption choosing the spacing that SetPlayer then applies.
 */
#include "game/match/arrange_players.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/services/adaptive_manager.h"

void ArrangePlayers::Start() {
    if (AdaptiveManager* am = AdaptiveManager::main()) {
        m_sub = am->OnLandScapeModeChange.Subscribe([this](bool l) { Adaption(l); });
        Adaption(am->LandscapeMode());
    } else {
        Adaption(true);
    }
}

void ArrangePlayers::OnDestroy() {
    // The manager may already be gone at teardown, so it is looked up again.
    if (m_sub)
        if (AdaptiveManager* am = AdaptiveManager::main())
            am->OnLandScapeModeChange.Unsubscribe(m_sub);
    m_sub = 0;
}

void ArrangePlayers::Adaption(bool landscape) {
    _pos = landscape ? pos : pos_potrait;
    _posoffset = landscape ? posOffset : posOffset_potrait;
    SetPlayer();
}

void ArrangePlayers::SetPlayer() {
    activeplayers.clear();
    for (engine::GameObject* c : gameObject().children())
        if (c->activeSelf()) activeplayers.push_back(&c->transform());
    const int h = static_cast<int>(activeplayers.size()) / 2;
    for (size_t k = 0; k < activeplayers.size(); ++k) {
        // Slots count from the middle: five children get -2 to 2, four get -2 to 1. Only x and the
        // turn follow the sign; y and z use the distance, so both sides shift alike.
        const int s = static_cast<int>(k) - h;
        const float fs = static_cast<float>(s), as = static_cast<float>(std::abs(s));
        activeplayers[k]->SetLocalPosition(_posoffset +
                                           glm::vec3(_pos.x * fs, _pos.y * as, _pos.z * as));
        activeplayers[k]->SetLocalEulerAngles({rot.x, rot.y + rotY_offset * fs, rot.z});
    }
}
