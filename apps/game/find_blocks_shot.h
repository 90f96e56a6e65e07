#pragma once
// For screenshots of the find-blocks finish panels: once the chase runs, the
// chosen outcome is brought about the way play reaches it (the clock run
// down, the local runner caught, every block carried in).

#include <string>

namespace engine {
class App;
}

/// `finish`: "win", "death", "timeup" (played as a runner) or "lose" (as the enemy); empty:
/// nothing. The side is set for the first match.
/// `autopilot`: the local seat is steered by the bots' brain (a match that plays itself).
void InstallFindBlocksShot(engine::App& app, const std::string& finish, float after,
                           bool autopilot);
