#pragma once
// Connects the HUD's use button and progress bar to the task stations and the
// task manager of the match scene.

class InputManager;
class TaskManager;

namespace TaskHudLink {
/// The hooks look the current HUD and task manager up on every call, so they outlive either.
void Connect(InputManager& hud, TaskManager& tasks);
}  // namespace TaskHudLink
