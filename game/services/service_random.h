#pragma once
// The services' own random numbers (the A/B draw, the menu's counters), seeded
// from the App's seed: a replayed run draws the same, and what the services
// draw never shifts the numbers a match deals from the App's generator.

#include "engine/core/app.h"
#include "engine/core/random.h"

struct ServiceRandomSlot {
    bool seeded = false;
    engine::Random random;
};

inline engine::Random& ServiceRandom(engine::App& app) {
    ServiceRandomSlot& s = app.Statics<ServiceRandomSlot>();
    if (!s.seeded) {
        s.seeded = true;
        s.random.Seed(app.random().SeedValue() ^ 0x5e7f1ce5ULL);
    }
    return s.random;
}
