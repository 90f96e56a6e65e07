#pragma once
// The room service the menu uses when none is named: on the desktop a room
// server this process starts on 127.0.0.1 (a second instance joins the
// first's); in a browser the room server the page came from.

namespace engine {
class App;
}
struct MenuConnection;

void StartEmbedded(engine::App& app, MenuConnection& conn);
