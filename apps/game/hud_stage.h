#pragma once
// Screenshot staging: once the match is under way, the local character turns
// imposter and the nearest crewmate falls dead beside it, so the HUD shows the
// kill and report buttons together.

namespace engine {
class App;
}

void StageImposterWithBody(engine::App& app);
