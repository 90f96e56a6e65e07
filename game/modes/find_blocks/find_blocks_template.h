#pragma once
// The networked character template "FindBlocksPlayer": one factory for local
// creation and network instantiation alike. It carries the character, its
// locomotion, its find-blocks role, the bot's navigation driver and agent,
// the name label, the enemy's touch and the pose replication.

#include <string_view>

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace FindBlocksTemplate {

inline constexpr std::string_view kName = "FindBlocksPlayer";

/// Registers the template with engine::Templates (repeat calls do nothing).
void Register();
engine::GameObject& Build(engine::App& app);

}  // namespace FindBlocksTemplate
