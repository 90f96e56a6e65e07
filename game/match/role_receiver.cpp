/*
 * Handles the imposter message on a character object and registers the template that builds such
 * objects. Awake ties the plain message name to the networked handler and the suffixed name to the
 * offline one. Both find the PlayerController beside them and set its flag, but only the networked
 * one also writes the player's status.
 */
#include "game/match/role_receiver.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "game/bots/bot_template.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"

void RoleReceiver::Awake() {
    RegisterMessage(std::string(Msg::MakeMeImposter) + std::string(Msg::kLocalSuffix),
                    [this](const std::any&) { MakeMeImposterLocal(); });
    RegisterMessage(std::string(Msg::MakeMeImposter),
                    [this](const std::any&) { MakeMeImposter(); });
}

// Logs and answers null when the object has no PlayerController, so both handlers must test the
// result before using it.
PlayerController* RoleReceiver::Character() {
    auto* pc = gameObject().GetComponent<PlayerController>();
    if (!pc)
        engine::log::Error("'MakeMeImposter' on '{}', which is no character; ignored",
                           gameObject().name());
    return pc;
}

void RoleReceiver::MakeMeImposter() {
    PlayerController* pc = Character();
    if (!pc) return;
    pc->SetimImposter(true);
    // The simulating client keeps the role in its status so a rejoin restores it. A bot's
    // role lives in the room's bot list, not in the master's own status.
    if (pc->pv && pc->pv->IsMine && !pc->pv->AI)
        if (MyNetwork* net = MyNetwork::net()) net->SetImposterStatus(true);
}

void RoleReceiver::MakeMeImposterLocal() {
    PlayerController* pc = Character();
    // A character that already has the role is left alone, so a repeated message changes nothing.
    if (!pc || pc->imImposter()) return;
    // Only an own human stops here; bots and objects without a pv go on and take the role.
    if (pc->pv && pc->pv->IsMine && !pc->pv->AI) return;
    pc->SetimImposter(true);
}

namespace MatchTemplates {
void Register() {
    engine::Templates::Register(std::string(PlayerTemplate::kName),
                                [](engine::App& app) -> engine::GameObject& {
                                    engine::GameObject& o = PlayerTemplate::Build(app);
                                    o.AddComponent<RoleReceiver>();
                                    BotTemplate::Attach(app, o);
                                    return o;
                                });
}
}  // namespace MatchTemplates
