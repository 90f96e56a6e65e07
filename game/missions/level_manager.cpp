/*
 * Loads the campaign's levels into a table keyed by index and keeps currentLevel on the entry
 * named by the saved preference. CurrentLevel triggers the load on first use: Initialize reads and
 * parses the files, then hands them to Install. Install and OnLevelPassed both select through
 * TryUpdateLevel and fall back to level 1 when the saved index has no entry. currentLevel points
 * into the map, so it is valid only while that table stays in place.
 */
#include "game/missions/level_manager.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/services/monetization_manager.h"

namespace fs = std::filesystem;

LevelManager& LevelManager::Of(engine::App& app) { return app.Statics<LevelManager>(); }
LevelManager& LevelManager::Instance() { return Of(engine::App::Current()); }

std::int32_t LevelManager::SavedLevel() {
    return engine::App::Current().prefs().GetInt(kSavedLevelKey, 1);
}

void LevelManager::SetSavedLevel(std::int32_t v) {
    engine::Prefs& prefs = engine::App::Current().prefs();
    prefs.SetInt(kSavedLevelKey, v);
    prefs.Save();
}

Level* LevelManager::CurrentLevel() {
    if (!IsInitialized) Initialize();
    return currentLevel;
}

bool LevelManager::TryUpdateLevel() {
    auto it = Levels.find(SavedLevel());
    if (it == Levels.end()) return false;
    currentLevel = &it->second;
    return true;
}

bool LevelManager::Install(std::vector<Level> levels) {
    std::map<std::int32_t, Level> table;
    for (Level& l : levels) {
        const std::int32_t index = l.index;
        // Checked on a local table, so a duplicate returns with Levels, currentLevel and the saved
        // preference untouched; emplace alone would silently drop the second level.
        if (table.count(index)) {
            engine::log::Error("two levels have index {}; the level table is not loaded", index);
            return false;
        }
        table.emplace(index, std::move(l));
    }
    // The old pointer refers into the map that the next line replaces.
    currentLevel = nullptr;
    Levels = std::move(table);
    if (!TryUpdateLevel()) {
        SetSavedLevel(1);
        if (!TryUpdateLevel()) engine::log::Error("no level has index 1; missions have no level");
    }
    IsInitialized = true;
    return true;
}

void LevelManager::Initialize() {
    if (IsInitialized) return;
    // A refused Install leaves the manager uninitialised and this runs again, so errors from the
    // earlier try must not pile up.
    m_errors.clear();
    engine::App& app = engine::App::Current();
    const fs::path dir = app.resources().Resolve(kLevelsFolder);
    std::vector<fs::path> files;
    std::error_code ec;
    if (!dir.empty() && fs::is_directory(dir, ec))
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    if (files.empty()) engine::log::Error("no level files in '{}'", dir.string());
    // Load order is the files' name order, so it is the same on every machine.
    std::sort(files.begin(), files.end());
    std::vector<Level> levels;
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        auto text = app.resources().ReadText(std::string(kLevelsFolder) + "/" + name);
        // A file that cannot be read or parsed is recorded and skipped; the rest still load.
        if (!text) {
            m_errors.push_back(name + ": cannot be read");
            continue;
        }
        auto level = Level::Parse(*text, name);
        if (!level) {
            engine::log::Error("level skipped: {}", level.error());
            m_errors.push_back(level.error());
            continue;
        }
        levels.push_back(std::move(level.value()));
    }
    if (Install(std::move(levels)))
        engine::log::Info("{} levels loaded; level {} is next", Levels.size(), SavedLevel());
}

// With levels 1 to 5, passing 5 stores 6, the lookup misses, and 1 is stored and selected instead.
void LevelManager::OnLevelPassed() {
    SetSavedLevel(SavedLevel() + 1);
    if (!TryUpdateLevel()) {
        SetSavedLevel(1);
        TryUpdateLevel();
    }
    const std::string event = "Level " + std::to_string(SavedLevel()) + " Passed";
    engine::log::Info("{}", event);
    if (MonetizationManager* m = MonetizationManager::Instance()) {
        m->ReportEvent(event);
        m->ShowInterstitial();
    }
}
