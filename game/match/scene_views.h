#pragma once
// Fixed view ids of the match scene's own networked objects. Scene views count
// down from 999 so they never meet room objects, whose ids count up from 1.

namespace SceneViewIds {
constexpr int Meeting = 999;   ///< the meeting panel's dispatcher
constexpr int Sabotage = 998;  ///< the sabotage controller's dispatcher
}  // namespace SceneViewIds
