/*
 * Keeps one MissionSetup per App, shared by whoever fills or reads it.
 */
#include "game/match/mission_setup.h"

#include "engine/core/app.h"

MissionSetup& MissionSetup::Current(engine::App& app) { return app.Statics<MissionSetup>(); }
