#pragma once
// The networked templates of the room lobby: "LobbyPlayer" (a walking avatar
// with its colour models, transform stream and name anchor), "LobbyBot" and
// "Playerkickui" (a kick-list row).

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace LobbyTemplates {
/// Registers both with engine::Templates (once per process).
void Register();
engine::GameObject& BuildLobbyPlayer(engine::App& app);
/// "LobbyBot": the same avatar walked by the master client between the hall's waypoints.
engine::GameObject& BuildLobbyBot(engine::App& app);
engine::GameObject& BuildKickRow(engine::App& app);
}  // namespace LobbyTemplates
