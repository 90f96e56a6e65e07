#pragma once
// Mini-game panels by panel index. Each mini-game registers a builder that
// makes its panel under the task canvas; the task manager builds whatever is
// registered, so a new mini-game plugs in here without touching the manager.
//
// The contract a panel follows: it is shown and receives "Init" when its
// station opens it, it sets `TaskManager::instance()->SetTaskEnd(true)` once on
// success, and it receives "Clear" when it closes.

#include <functional>
#include <map>
#include <string>

namespace engine {
class GameObject;
}

namespace TaskPanels {

/// Builds a panel object (inactive or active) under `parent` and answers it.
using Builder = std::function<engine::GameObject&(engine::GameObject& parent)>;

struct Entry {
    std::string name;
    Builder build;
};

/// Registers (or replaces) the builder of panel `index`.
void Register(int index, std::string name, Builder build);
/// The builder of `index`, or null.
const Entry* Find(int index);
/// Every registered panel, by index.
const std::map<int, Entry>& All();
/// Registers the mini-games this game ships; idempotent.
void RegisterBuiltins();

// Panel indices of the shipped mini-games (the map's `panel` numbers).
constexpr int kPipe = 0;
constexpr int kPassCode = 1;
constexpr int kSwitch = 2;
constexpr int kDodge = 3;
constexpr int kSponge = 4;
constexpr int kHole = 5;
constexpr int kTower = 6;
constexpr int kMatching = 7;
constexpr int kDefence = 8;

}  // namespace TaskPanels
