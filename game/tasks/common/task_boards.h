#pragma once
// A mini-game's boards file, read once per App from assets/tasks. A missing
// or bad file is logged with its reason and the built-in boards are used, so
// the task always opens.

#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/result.h"

namespace TaskBoards {

template <class Board>
struct Cache {
    bool loaded = false;
    std::vector<Board> boards;
};

template <class Board, class Parse, class Builtin>
const std::vector<Board>& Load(const char* file, const char* game, Parse parse, Builtin builtin) {
    engine::App& app = engine::App::Current();
    Cache<Board>& c = app.Statics<Cache<Board>>();
    if (c.loaded) return c.boards;
    c.loaded = true;
    const auto text = app.resources().ReadText(file);
    if (!text) {
        engine::log::Error("{} task: {} is missing; using the built-in boards", game, file);
    } else if (auto r = parse(std::string_view(*text)); !r) {
        engine::log::Error("{} task: {}: {}; using the built-in boards", game, file, r.error());
    } else {
        c.boards = std::move(r.value());
    }
    if (c.boards.empty()) c.boards = builtin();
    return c.boards;
}

}  // namespace TaskBoards
