#include "game/match/mission_setup.h"

#include "engine/core/app.h"

namespace {
struct Holder {
    bool set = false;
    MissionSetup level;
};
}  // namespace

MissionSetup& MissionSetup::Current(engine::App& app) {
    Holder& h = app.Statics<Holder>();
    if (!h.set) {
        h.set = true;
        h.level = TestLevel();
    }
    return h.level;
}

MissionSetup MissionSetup::TestLevel() {
    MissionSetup m;
    m.relativeToMatchSpawn = true;
    m.bots = {{1, false, {}, {}}, {2, false, {}, {}}, {3, true, {1.5f, 0, 0}, {0, 180, 0}}};
    return m;
}
