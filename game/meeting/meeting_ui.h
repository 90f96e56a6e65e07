#pragma once
// The meeting panel's interface in the house look: the roster grid (two
// columns for up to 10 rows, three for more), the phase countdown, the skip
// button with its voter strip, and the two chats with their input boxes. It
// fills in the panel's designer references and follows the screen
// orientation (roster beside the chats in landscape, above them in portrait).

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}
class MsgUI;
class VotingPanel;

namespace MeetingUI {

/// Characters an input box keeps.
inline constexpr int kChatCharacterLimit = 100;

void Build(VotingPanel& panel);

/// A chat bubble in the house look under `list`: the own or the others' look, or the compact
/// one whose height follows its line count. The lobby chat uses the same bubbles.
MsgUI* MakeBubble(engine::GameObject& list, bool own, bool compact);

/// Places `o` over the part [min, max] of its parent, inset by `margin`.
void Area(engine::GameObject& o, glm::vec2 min, glm::vec2 max, float margin = 0);

}  // namespace MeetingUI
