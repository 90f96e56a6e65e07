#pragma once
// Screenshot staging: once the match is under way, the local character turns
// imposter and the nearest crewmate falls dead beside it, so the HUD shows the
// kill and report buttons together.

namespace engine {
class App;
}

void StageImposterWithBody(engine::App& app);

/// Screenshot staging of play as a crewmate sees it: the character walks a few steps, the
/// nearest other character is killed in front of it so its ghost floats by, and the pop-up chat
/// opens with a few lines (`play`); `topDown` switches to the view from above.
void StagePlay(engine::App& app, bool play, bool topDown);
