/*
 * Hooks are looked up per App, through the App's statics.
 */
#include "game/bots/bot_hooks.h"

#include "engine/core/app.h"

BotHooks& BotHooks::Of(engine::App& app) { return app.Statics<BotHooks>(); }
