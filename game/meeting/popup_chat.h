#pragma once
// The chats during play: the HUD's chat button opens a card with the latest
// lines of the everyone chat and its own input, the imposters' button the same
// for the imposter chat. Lines travel through the meeting panel exactly as in a
// meeting (filtered on display, the dead talk only to themselves); a badge on
// the button marks lines that came while the card was closed.

#include "engine/core/component.h"

namespace engine {
class GameObject;
}
class ChatUI;
class InputManager;
class VotingPanel;

class PopupChat : public engine::Component {
public:
    engine::GameObject* card = nullptr;
    engine::GameObject* badge = nullptr;
    engine::GameObject* other = nullptr;  ///< the other channel's card, closed when this opens
    engine::GameObject* button = nullptr; ///< the HUD button; the card closes when it goes
    void Toggle();
    void Update() override;

    /// Builds both cards into the HUD's play area and wires the HUD's chat buttons.
    static void Build(VotingPanel& panel, InputManager& hud);
};
