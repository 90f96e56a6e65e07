#pragma once
// What the match scene holds in Missions mode: the mission driver, the level
// banner, the tutorial pointers and the hooks through which the match asks
// about the level (bot reports, the bots' votes, the spawn list). The match
// runs this as one of its scene parts, so loading the match scene with the
// mode set to Missions is all it takes to play the campaign.

namespace engine {
class App;
}

namespace MissionsScene {

/// Adds the missions objects to the match scene being built in `app` (every mode: outside
/// Missions they switch themselves off as the match expects).
void Build(engine::App& app);

}  // namespace MissionsScene
