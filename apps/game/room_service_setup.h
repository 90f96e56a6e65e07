#pragma once
// Where the desktop game's menu finds the room service: a server named on
// the command line, else the stored "ServerAddress" setting, else a room
// server this process starts on 127.0.0.1 with the designer's regions (so
// every online entry works on one machine without set-up).

#include <string>

namespace engine {
class App;
}

/// Fills the menu's connection settings; `server` is "host:port" or empty.
void SetUpRoomService(engine::App& app, const std::string& server);

/// Once the menu is in the lobby, joins the room `name` as a listing's join would (scripts;
/// an unknown name shows the menu's error panel).
void JoinFromMenu(engine::App& app, const std::string& name);
