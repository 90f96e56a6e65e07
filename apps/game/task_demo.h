#pragma once
// Scripted touches that play an open mini-game a little, so a screenshot shows it mid-play.
// They go through the input queue like a player's finger.

namespace engine {
class App;
}

void AddTaskDemo(engine::App& app, int panel);
