/*
 * Runs one avatar in the lobby hall, on the owner's client and on the others. Awake hooks up the
 * RPCs, and Start wires camera, label, chat and colours before it registers for room callbacks. On
 * the owner's client Update turns input into MoveDirection, FixedUpdate moves by it and LateUpdate
 * turns the body towards it; elsewhere only the label is placed each frame. Colour and model
 * changes pass through the two setters, whose events lead to OnSkin and OnAvatar. OnDestroy undoes
 * the registration, the label and the camera.
 */
#include "game/lobby/lobby_players/lobby_player.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_chat/network_notification.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/lobby/lobby_players/lobby_cam.h"
#include "game/match/color_symbols.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/avatar_changer.h"
#include "game/player/name_look_at.h"
#include "game/player/player_motion.h"
#include "net/view/network_view.h"

namespace ui = engine::ui;

namespace {
// Null when there is no room, no view, or the owner is not in the player list. The result points
// into the room's own map, so use it at once and don't store it.
const net::Player* Owner(const net::NetworkView* pv) {
    const net::Room* r = GameNetwork::CurrentRoom();
    if (!r || !pv) return nullptr;
    auto it = r->players.find(pv->OwnerActor());
    return it == r->players.end() ? nullptr : &it->second;
}
}  // namespace

bool LobbyPlayer::IsMine() const { return pv && pv->IsMine(); }

// The value is stored before the event fires, so handlers that read m_skin see the new colour.
// Setting the same value again raises no event.
void LobbyPlayer::SetCurrentskin(int v) {
    if (v == m_skin) return;
    m_skin = v;
    skinChanged.Invoke(v);
}

void LobbyPlayer::SetCurrentavatar(int v) {
    if (v == m_avatar) return;
    m_avatar = v;
    avatarChanged.Invoke(v);
}

// Both handlers take the sender from RpcInfo, not from the call's arguments; Kicked and SendMsg
// base their checks on it. Without a view nothing is registered and IsMine stays false.
void LobbyPlayer::Awake() {
    if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
    if (!pv) return;
    pv->RegisterRpc<>("Kicked", [this](const net::RpcInfo& info) { Kicked(info.sender); });
    pv->RegisterRpc<std::string, std::string>(
        "SendMsg", [this](const net::RpcInfo& info, const std::string& name,
                          const std::string& msg) { SendMsg(name, msg, info.sender); });
}

void LobbyPlayer::Start() {
    StartUp();
    if (net::Client* c = GameNetwork::Client()) {
        c->AddCallbackTarget(this);
        m_registered = true;
    }
}

void LobbyPlayer::StartUp() {
    if (!data) data = GameData::data() ? GameData::data() : &GameData::Asset(app());
    m_anim = gameObject().GetComponent<engine::Animator>();
    m_body = gameObject().GetComponent<engine::Rigidbody>();
    LobbyArea* area = LobbyArea::Of(app());
    if (area && area->camera)
        cam = &area->camera->transform();
    else if (engine::Camera* c = engine::Camera::MainOf(app()))
        cam = &c->transform();
    // The label is made under the shared labels object, not under the avatar, so it doesn't go
    // away with the avatar. Its id is kept for OnDestroy.
    if (area && area->labels && !label) {
        label = &ui::MakeText(*area->labels, "Name", "", ui::style::kSmall,
                              ui::TextAnchor::MiddleCenter);
        label->bold = true;
        label->outline = true;
        label->gameObject().GetComponent<ui::RectTransform>()->Place({0, 0}, {0, 0}, {240, 30},
                                                                     {0.5f, 0});
        m_labelId = label->gameObject().id();
    }
    if (_playername) {
        _playername->cam = cam;
        _playername->playerName = label;
    }
    skinChanged.Subscribe([this](int s) { OnSkin(s); });
    avatarChanged.Subscribe([this](int a) { OnAvatar(a); });
    // Cached once here; the per-frame methods and OnDestroy test this field instead of asking the
    // view again.
    ismine = IsMine();
    if (!IsBot()) {
        // The own nickname may have been renamed on entry, before the room heard of it.
        net::Client* c = GameNetwork::Client();
        if (ismine && c)
            Playername = c->Nickname();
        else if (const net::Player* p = Owner(pv))
            Playername = p->nickName;
        if (label) label->text = Playername;
    }
    if (area) joy = area->joystick;
    if (!chat) chat = InLobbyChat::main();
    if (ismine) {
        lobbycam = area ? area->cam : LobbyCam::main();
        if (lobbycam) {
            // The camera follows the raised lookat point if there is one, else the avatar's root.
            lobbycam->_player = lookat ? lookat : &transform();
            lobbycam->SetActivate(true);
        }
    } else if (!IsBot()) {
        // Properties set before this avatar existed are read here, since the update callback only
        // brings later changes. The fields are written directly, without events, because the two
        // calls below apply them. A missing property leaves index 0.
        if (const net::Player* p = Owner(pv)) {
            int v = 0;
            if (PropertyUtils::TryGetProperty(p->customProperties, PropertyKeys::color, v))
                m_skin = v;
            if (PropertyUtils::TryGetProperty(p->customProperties, PropertyKeys::avatar, v))
                m_avatar = v;
        }
    }
    // The model comes first, then the tint, because SetProperties colours the model that m_avatar
    // selects. OnSkin also colours the label, which OnAvatar doesn't.
    OnAvatar(m_avatar);
    OnSkin(m_skin);
}

void LobbyPlayer::OnSkin(int s) {
    // Valid indices run from 0 to size - 1: with 12 colours, 12 is refused. A refused index leaves
    // model and label in their former colour.
    if (!data || s < 0 || s >= static_cast<int>(data->skincolors.size())) {
        engine::log::Error("lobby avatar '{}': colour {} out of range", Playername, s);
        return;
    }
    SetProperties(data->skincolors[static_cast<size_t>(s)].rgba);
    if (label) label->color = data->skincolors[static_cast<size_t>(s)].rgba;
}

void LobbyPlayer::OnAvatar(int a) {
    if (av) av->OnAvatarchange(a);
    // Tints again after the switch, because SetProperties paints one model at a time and the newly
    // chosen one may still carry another colour.
    if (data && m_skin >= 0 && m_skin < static_cast<int>(data->skincolors.size()))
        SetProperties(data->skincolors[static_cast<size_t>(m_skin)].rgba);
}

void LobbyPlayer::SetProperties(const glm::vec4& c) {
    if (!av || m_avatar < 0 || m_avatar >= static_cast<int>(av->rend.size())) return;
    if (engine::CharacterModel* m = av->rend[static_cast<size_t>(m_avatar)]) m->SetColor(c);
}

void LobbyPlayer::OnPlayerPropertiesUpdate(const net::Player& target, const net::Table& changed) {
    // The callback comes for players in general, so each avatar picks out its own owner by actor
    // number.
    if (IsBot() || !pv || target.actorNumber != pv->OwnerActor()) return;
    int v = 0;
    if (!PropertyUtils::TryGetProperty(changed, PropertyKeys::color, v)) return;
    SetCurrentskin(v);
    if (PropertyUtils::TryGetProperty(changed, PropertyKeys::avatar, v)) SetCurrentavatar(v);
}

void LobbyPlayer::OnPlayerNicknameChanged(const net::Player& player) {
    if (IsBot() || !pv || player.actorNumber != pv->OwnerActor()) return;
    Playername = player.nickName;
    if (label) label->text = Playername;
}

void LobbyPlayer::Update() {
    if (!ismine) return;
    InputStep();
}

void LobbyPlayer::InputStep() {
    const engine::Input& in = engine::Input::Of(app());
    InputH = in.GetAxis("Horizontal");
    InputV = in.GetAxis("Vertical");
    if (joy) {
        InputH += joy->Horizontal();
        InputV += joy->Vertical();
    }
    // Keys and stick add up, so using both could exceed full speed: 0.7 + 0.6 = 1.3 is cut to 1.
    InputH = glm::clamp(InputH, -1.0f, 1.0f);
    InputV = glm::clamp(InputV, -1.0f, 1.0f);
    MoveDirection = InputDirection();
    // Closes 80% of the gap on each call, so the animation eases between standing and walking:
    // from 0 towards 1 it goes 0.8, 0.96, 0.992. Only the animator uses this value; movement uses
    // MoveDirection directly.
    RecentMoveVelocity += (MoveDirection - RecentMoveVelocity) * 0.8f;
    if (m_anim) m_anim->SetFloat("HorizontalSpeed", glm::length(RecentMoveVelocity));
}

glm::vec3 LobbyPlayer::InputDirection() const {
    // Without a camera the world axes stand in, so forward input walks along +Z.
    glm::vec3 f(0, 0, 1), r(1, 0, 0);
    if (cam) {
        f = cam->forward();
        r = cam->right();
    }
    return PlayerMotion::InputDirection(f, r, InputH, InputV);
}

void LobbyPlayer::FixedUpdate() {
    if (!ismine) return;
    const GameSetting* s = GameData::setting();
    const float factor = s ? s->speedmultiple : 1.0f;
    // With Speed 5, factor 1 and a step of 0.02 s, a full-length direction moves the avatar 0.1
    // units.
    glm::vec3 next =
        transform().position() + MoveDirection * Speed * factor * app().time().deltaTime();
    // The floor's limits are applied to the target before the move, so the avatar stops at the
    // hall's edge without needing walls to collide with.
    if (LobbyArea* area = LobbyArea::Of(app())) next = area->layout.Clamp(next);
    if (m_body)
        m_body->MovePosition(next);
    else
        transform().SetPosition(next);
}

void LobbyPlayer::LateUpdate() {
    if (ismine) {
        // The stored yaw is applied first, because TurnStep measures from the resulting forward
        // vector. The step found here therefore shows on the next frame. Swapping the two would
        // measure the turn from an outdated facing.
        transform().SetRotation(engine::QuatFromEuler({0, currentYRotation, 0}));
        const float step = PlayerMotion::TurnStep(transform().forward(), {0, 1, 0}, MoveDirection,
                                                  app().time().deltaTime(), turnSpeed);
        currentYRotation = PlayerMotion::WrapYaw(currentYRotation + step);
    }
    PlaceLabel();
}

void LobbyPlayer::PlaceLabel() {
    if (!label) return;
    // The colour's symbol leads the name while the colour-blind aid is on.
    std::string shown = ColorSymbols::Mark(app(), m_skin, Playername);
    // Assigned only when it differs, so an unchanged name doesn't touch the text every frame. This
    // also means that text set elsewhere lasts only until the next LateUpdate.
    if (label->text != shown) label->text = std::move(shown);
    LobbyArea* area = LobbyArea::Of(app());
    if (!area || !area->camera) return;
    const glm::vec3 head = transform().position() + glm::vec3(0, 2.1f, 0);
    const glm::vec3 s = area->camera->WorldToScreenPoint(head);
    const ui::Canvas* canvas = label->gameObject().GetComponentInParent<ui::Canvas>();
    const float sf = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    // A point behind the camera has no positive depth, yet still projects to some x and y; hiding
    // the label keeps it from appearing there.
    label->gameObject().SetActive(s.z > 0);
    // Screen pixels are divided by the canvas scale to get canvas units: 1280 px at scale 2
    // becomes 640. StartUp anchors the label at (0, 0) so that this offset counts from the corner.
    label->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition = glm::vec2(s) / sf;
}

// SendKick goes to all clients, so this runs on each copy of the avatar. Every copy announces the
// kick, but only the owner's tells the Launcher.
void LobbyPlayer::Kicked(int sender) {
    const net::Room* r = GameNetwork::CurrentRoom();
    if (!r || sender != r->masterClientId) {
        engine::log::Warn(
            "'Kicked' for '{}' from actor {}, who is not the master client ({}); "
            "ignored",
            Playername, sender, r ? r->masterClientId : 0);
        return;
    }
    engine::log::Info("{}{}{}", Playername, NetworkNotification::kKicked, r->name);
    if (NetworkNotification* n = NetworkNotification::notify())
        n->AddMsg(Playername + NetworkNotification::kKicked + r->name, Playername);
    if (Launcher* l = Launcher::Instance())
        if (IsMine()) l->YouKicked(r->name);
}

void LobbyPlayer::SendMsg(const std::string& _name, const std::string& msg, int sender) {
    if (!IsMine()) return;
    const net::Room* r = GameNetwork::CurrentRoom();
    const net::Player* from = nullptr;
    // The sender must be in the current room's player list; otherwise there is no nickname to show
    // and the line is dropped.
    if (r)
        if (auto it = r->players.find(sender); it != r->players.end()) from = &it->second;
    if (!from) {
        engine::log::Warn("lobby chat line from actor {}, who is not in the room; dropped", sender);
        return;
    }
    // Names are the identity in the room: a line shows under its true sender's name.
    const std::string& name = from->nickName;
    if (name != _name)
        engine::log::Warn("lobby chat line from '{}' (actor {}) carried the name '{}'; shown as '{}'",
                          name, sender, _name, name);
    if (InLobbyChat* c = chat ? chat : InLobbyChat::main()) c->NewMSg(name, msg);
}

// Makes no check of its own: each receiver compares the sender with the master client in Kicked.
void LobbyPlayer::SendKick() {
    if (pv) pv->Rpc("Kicked", net::RpcTarget::All);
}

void LobbyPlayer::OnDestroy() {
    // The client holds a raw pointer to this component, so it has to be removed before the
    // component is gone.
    if (net::Client* c = GameNetwork::Client(); c && m_registered) c->RemoveCallbackTarget(this);
    m_registered = false;
    // The label lives on the canvas, which a scene unload may have taken first.
    if (engine::GameObject* o = app().ObjectById(m_labelId)) app().Destroy(*o);
    label = nullptr;
    if (ismine)
        if (LobbyCam* lc = lobbycam ? lobbycam : LobbyCam::main(); lc && lc == LobbyCam::main())
            lc->SetActivate(false);
}
