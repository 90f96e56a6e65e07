#pragma once
// A debug trace of the match for scripts that watch two clients play together
// (the desktop next to the browser): every few seconds one log line per
// character with its position, and optionally a stroll of the local character
// under injected keys, so a peer has a moving character to watch.

namespace engine {
class App;
}

struct CharacterTraceOptions {
    float every = 0;      ///< seconds between trace rounds (0: no trace)
    bool stroll = false;  ///< walk the local character round a square once play starts
};

/// Installs the trace for the whole run (it survives scene loads); nothing when both are off.
void InstallCharacterTrace(engine::App& app, const CharacterTraceOptions& options);
