#pragma once
// For menu tests about something else: the player has answered the consent
// dialog and chosen a name on an earlier run, and no house ad loads, so
// nothing covers the menu.
// Call after the menu scene is built and before its first frame.

#include "engine/core/app.h"
#include "game/services/house_ads.h"

inline void QuietMenuServices(engine::App& app) {
    app.prefs().SetInt("CONSENT", 2);
    if (!app.prefs().HasKey("PlayerName")) app.prefs().SetString("PlayerName", "Tester");
    if (auto* ads = app.FindObjectOfType<HouseAdSupply>(true)) ads->failLoads = -1;
}
