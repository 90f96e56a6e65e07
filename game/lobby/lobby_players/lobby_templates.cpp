/*
 * Assembles the lobby's avatar and kick-list row in code and registers the two builders under
 * their template names. Each builder creates an inactive root, adds the components, fills in the
 * pointers they share and activates the root last. LobbyPlayer and KickPlayerUI thus start with
 * their references in place.
 */
#include "game/lobby/lobby_players/lobby_templates.h"

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/lobby_players/kick_player_ui.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/game_data.h"
#include "game/player/avatar_changer.h"
#include "game/player/name_look_at.h"
#include "game/player/player_template.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace LobbyTemplates {

GameObject& BuildLobbyPlayer(engine::App& app) {
    engine::App::Scope scope(app);
    const GameData& d = GameData::data() ? *GameData::data() : GameData::Asset(app);
    GameObject& root = app.CreateObject(LobbyPlayer::kTemplate);
    // Stays inactive until the end: LobbyPlayer's Awake looks for the NetworkView, and its StartUp
    // reads data, lookat and _playername, so these must exist before the root goes live.
    root.SetActive(false);
    root.AddComponent<net::NetworkView>();
    root.AddComponent<net::TransformView>();
    auto& rb = root.AddComponent<engine::Rigidbody>();
    // LobbyPlayer sets the position itself through MovePosition, so gravity and forces must not
    // move the body as well.
    rb.SetKinematic(true);
    rb.SetUseGravity(false);
    auto& anim = root.AddComponent<engine::Animator>();
    // What the hall's appearance corner reacts to.
    GameObject& body = app.CreateObject("Body", &root);
    body.SetTag("Player");
    // Centred at 0.8, half of 1.6, so the capsule stands on the root's origin instead of being
    // sunk into the floor.
    body.AddComponent<engine::CapsuleCollider>(0.4f, 1.6f).SetCenter({0, 0.8f, 0});
    auto& lp = root.AddComponent<LobbyPlayer>();
    lp.data = &d;
    AvatarChanger& models = PlayerTemplate::BuildAvatars(app, root, "Avatar", d, false);
    // The models share the root's animator, the same one LobbyPlayer feeds with the walking speed.
    models._anim = &anim;
    lp.av = &models;
    GameObject& look = app.CreateObject("lookat", &root);
    look.transform().SetLocalPosition({0, 1.0f, 0});
    lp.lookat = &look.transform();
    GameObject& name = app.CreateObject("Name", &root);
    name.transform().SetLocalPosition({0, 2.0f, 0});
    lp._playername = &name.AddComponent<NameLookAt>();
    root.SetActive(true);
    return root;
}

GameObject& BuildKickRow(engine::App& app) {
    engine::App::Scope scope(app);
    // Created without a parent, so whoever spawns a row has to put it into a list.
    GameObject& root = ui::CreateUiObject(app, KickPlayerUI::kTemplate, nullptr);
    root.SetActive(false);
    root.AddComponent<net::NetworkView>();
    root.GetComponent<ui::RectTransform>()->sizeDelta = {360, 56};
    auto& row = root.AddComponent<KickPlayerUI>();
    row.ui = &root.AddComponent<ui::Image>();
    row.ui->color = {0.5f, 0.5f, 0.5f, 1};
    ui::Text& t = ui::MakeText(root, "Name", "", ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    t.bold = true;
    t.outline = true;
    t.gameObject().GetComponent<ui::RectTransform>()->Place({0, 0.5f}, {16, 0}, {220, 40},
                                                            {0, 0.5f});
    row.text = &t;
    // Anchored to the right edge while the name is anchored to the left. In the 360-wide row the
    // name ends at 16 + 220 = 236 and the button starts at 360 - 10 - 110 = 240, so they don't
    // overlap.
    ui::Button& b = ui::MakeButton(root, "Kick", "Kick", {110, 44}, {0.55f, 0.12f, 0.1f, 1});
    b.gameObject().GetComponent<ui::RectTransform>()->Place({1, 0.5f}, {-10, 0}, {110, 44},
                                                            {1, 0.5f});
    row.but = &b;
    root.SetActive(true);
    return root;
}

void Register() {
    // The Has tests let Register be called repeatedly; a name already taken keeps its first
    // builder.
    if (!engine::Templates::Has(LobbyPlayer::kTemplate))
        engine::Templates::Register(LobbyPlayer::kTemplate, [](engine::App& a) -> GameObject& {
            return BuildLobbyPlayer(a);
        });
    if (!engine::Templates::Has(KickPlayerUI::kTemplate))
        engine::Templates::Register(KickPlayerUI::kTemplate,
                                    [](engine::App& a) -> GameObject& { return BuildKickRow(a); });
}

}  // namespace LobbyTemplates
