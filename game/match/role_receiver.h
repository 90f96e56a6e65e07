#pragma once
// The character's receiver of "MakeMeImposter". It lives on every character
// object (the match's character template adds it), next to its MyPV.

#include "engine/core/component.h"

class PlayerController;

class RoleReceiver : public engine::Component {
public:
    /// Online: every copy takes the role; the simulating client also stores it in its player
    /// status.
    void MakeMeImposter();
    /// Offline: the spawner sets the human's own flag itself.
    void MakeMeImposterLocal();

    void Awake() override;

private:
    PlayerController* Character();
};

namespace MatchTemplates {
/// Registers the character template "PlayerController" with the role receiver on it.
void Register();
}  // namespace MatchTemplates
