#pragma once
// The level table and the stored campaign progress. One per App (the
// process's single game), created on first use and kept across scene loads.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/missions/level.h"

namespace engine {
class App;
}

class LevelManager {
public:
    static constexpr const char* kSavedLevelKey = "SavedLevel";
    static constexpr const char* kLevelsFolder = "levels";

    /// The App's table (created empty, uninitialised, on first use).
    static LevelManager& Instance();
    static LevelManager& Of(engine::App& app);

    /// Stored preference "SavedLevel" (1 when absent): the level to play next. Writing stores it
    /// at once.
    static std::int32_t SavedLevel();
    static void SetSavedLevel(std::int32_t v);

    Level* currentLevel = nullptr;
    std::map<std::int32_t, Level> Levels;
    bool IsInitialized = false;

    /// Initialises first when needed.
    Level* CurrentLevel();
    /// Loads every level file of the levels folder; does nothing once initialised. Duplicate
    /// indices stop it (it stays uninitialised and is tried again on the next access).
    void Initialize();
    /// Stores the next level (after the last, 1 again), reports it and shows an interstitial.
    void OnLevelPassed();

    /// Puts `levels` in the table (in this order) and picks the saved one; false (logged, table
    /// left as it was) when two share an index. Initialize feeds it the files it read.
    bool Install(std::vector<Level> levels);
    /// Errors of the files skipped by the last Initialize, each naming its file and field.
    const std::vector<std::string>& loadErrors() const { return m_errors; }

private:
    bool TryUpdateLevel();
    std::vector<std::string> m_errors;
};
