#pragma once
// Connects the meeting panel to the match HUD: the report and emergency intros
// open the meeting when they end, and the meeting restarts the HUD's cooldowns.

namespace MeetingHudLink {
/// The hooks look the current HUD and meeting panel up on every call, so they outlive either.
void Connect();
}  // namespace MeetingHudLink
