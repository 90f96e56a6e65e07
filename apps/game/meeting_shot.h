#pragma once
// Screenshots of a meeting during the voting: `--meeting-after S` calls an
// emergency meeting S seconds into play and fills it with a few votes, marks
// and chat lines.

namespace engine {
class App;
}

/// Seconds of play before the meeting (0: never); the command line writes it.
float& MeetingShotAfter();
/// Arms the shot for the match scenes of `app`.
void InstallMeetingShot(engine::App& app);
