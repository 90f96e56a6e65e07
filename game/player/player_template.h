#pragma once
// The character template "PlayerController": one factory used by local
// creation (offline spawner, tests, the walk-about) and by network
// instantiation alike.

#include <cstdint>
#include <string_view>

#include "game/map/layers.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class AvatarChanger;
class GameData;

namespace PlayerTemplate {

inline constexpr std::string_view kName = "PlayerController";

/// Layers the template's pieces live on and look through.
struct LayerSetup {
    int player = Layers::Player;
    int ghost = Layers::Ghost;
    std::uint32_t sight = Layers::SightMask;
};
LayerSetup& Layers(engine::App& app);

/// One model per avatar index under a new child `name` of `parent`, each wearing that
/// index's skin and ghost material; `lying` lays them down as a body.
AvatarChanger& BuildAvatars(engine::App& app, engine::GameObject& parent, const char* name,
                            const GameData& d, bool lying);

/// Registers the template with engine::Templates (once per process; repeat calls do nothing).
void Register();

/// Builds a character under a new root object (what the template's factory does).
engine::GameObject& Build(engine::App& app);

}  // namespace PlayerTemplate
