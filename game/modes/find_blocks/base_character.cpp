/*
 * Holds a character's identity and life state and drives its movement on the client that controls
 * it. Update samples the input, FixedUpdate passes it to the locomotion and LateUpdate turns the
 * body, all three only while the character is alive and controlled here. Kill and Revive are
 * mirror images that switch the animation, collider, rigidbody and model pose together. Start and
 * OnDestroy keep the player manager informed of who is present.
 */
#include "game/modes/find_blocks/base_character.h"

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/match/game_data.h"
#include "game/modes/find_blocks/character_locomotion.h"
#include "game/modes/find_blocks/character_nickname.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/player/avatar_changer.h"
#include "net/client/client.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"
#include "net/view/view_system.h"

void BaseCharacter::Awake() {
    m_CharacterLocomotion = gameObject().GetComponent<CharacterLocomotion>();
    m_Animator = gameObject().GetComponent<engine::Animator>();
    m_MainCollider = gameObject().GetComponent<engine::CapsuleCollider>();
    m_Rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    m_View = gameObject().GetComponent<net::NetworkView>();
    m_SpawnPosition = transform().position();
}

void BaseCharacter::Start() {
    if (GameModePlayerManager* pm = GameModePlayerManager::Instance()) pm->NoteArrived(*this);
    // Copies simulated elsewhere follow the streamed pose; their bodies must not push back.
    if (!IsControlled() && m_Rigidbody) m_Rigidbody->SetKinematic(true);
}

bool BaseCharacter::IsControlled() const {
    if (!m_View) return true;
    net::ViewSystem* vs = net::ViewSystem::Of(app());
    // Without a view system or an assigned view id there is no network owner, so this client
    // simulates the character.
    if (!vs || m_View->ViewId() == 0) return true;
    return m_View->IsMine();
}

bool BaseCharacter::IsLocal() const {
    if (IsBot) return false;
    if (!m_View || m_View->ViewId() == 0) return true;
    // A room object can be ours without being our player, so ownership alone is not enough here,
    // unlike in IsControlled.
    return m_View->IsMine() && !m_View->IsRoomObject();
}

void BaseCharacter::Initialize(bool isBot) {
    const GameData* d = GameData::data();
    std::string name;
    int skin = 0, avatar = 0;
    if (isBot) {
        engine::Random& rnd = app().random();
        if (d && !d->AiNames.empty())
            name = d->AiNames[static_cast<size_t>(rnd.Range(0, static_cast<int>(d->AiNames.size())))];
        else
            name = "Bot";
        skin = d ? rnd.Range(0, static_cast<int>(d->skincolors.size())) : 0;
        avatar = d ? rnd.Range(0, static_cast<int>(d->charavatar.size())) : 0;
    } else {
        net::ViewSystem* vs = net::ViewSystem::Of(app());
        name = vs && vs->client().InRoom() && !vs->client().Nickname().empty()
                   ? vs->client().Nickname()
                   : GameData::NickName();
        skin = GameData::currentSkin();
        avatar = GameData::currentAvatar();
    }
    // Catches an empty entry in AiNames as well as an empty saved nickname.
    if (name.empty()) name = "Player";
    // Recorded again because the object may have been moved since Awake; Revive returns the
    // character to this point.
    m_SpawnPosition = transform().position();
    ApplyIdentity(isBot, name, skin, avatar);
}

void BaseCharacter::ApplyIdentity(bool isBot, const std::string& nickname, int skin, int avatar) {
    IsAlive = true;
    IsBot = isBot;
    Nickname = nickname;
    // The model first: the colour goes to the model on show.
    SetAvatarIndex(avatar);
    SetSkinIndex(skin);
    if (m_CharacterNickname) m_CharacterNickname->Refresh();
}

void BaseCharacter::SetSkinIndex(int skin) {
    // The index is stored even when no model or colour table exists yet, so the identity is kept
    // although nothing is painted.
    Skin = skin;
    const GameData* d = GameData::data();
    if (!m_Avatar || !d || d->skincolors.empty()) return;
    // With 5 colours the valid indices are 0 to 4; a skin of 5 is logged and both the field and
    // the colour used fall back to 0.
    if (skin < 0 || skin >= static_cast<int>(d->skincolors.size())) {
        engine::log::Error("skin {} does not exist ({} colours); skin 0 used", skin,
                           d->skincolors.size());
        Skin = skin = 0;
    }
    // Shared materials by renderer, the colour as a per-renderer override.
    m_Avatar->SetMat(CharacterMaterials(app(), d->skin));
    m_Avatar->SetColor(d->skincolors[static_cast<size_t>(skin)].rgba);
}

void BaseCharacter::SetAvatarIndex(int avatar) {
    AvatarIndex = avatar;
    if (m_Avatar) m_Avatar->OnAvatarchange(avatar);
}

void BaseCharacter::Kill() {
    // A repeated kill stops here, so OnKilled fires once per life.
    if (!IsAlive) return;
    if (m_Animator) m_Animator->SetBool("Death", true);
    // As a trigger the body no longer blocks others but still reports overlaps, which is why
    // blocks and the drop-off check IsAlive.
    if (m_MainCollider) m_MainCollider->SetTrigger(true);
    if (m_Rigidbody) m_Rigidbody->SetKinematic(true);
    IsAlive = false;
    // The fallen figure lies on its side until a revive.
    if (m_Avatar) m_Avatar->transform().SetLocalEulerAngles({0, 0, 90});
    // Raised last so that listeners already see IsAlive false and the body switched off.
    OnKilled.Invoke();
}

void BaseCharacter::Revive() {
    if (m_Animator) m_Animator->SetBool("Death", false);
    if (m_MainCollider) m_MainCollider->SetTrigger(false);
    // Only the controlling client gets a dynamic body back; on other copies it stays kinematic, as
    // Start set it.
    if (m_Rigidbody) m_Rigidbody->SetKinematic(!IsControlled());
    IsAlive = true;
    if (m_Avatar) m_Avatar->transform().SetLocalEulerAngles({0, 0, 0});
    // Other copies restore their look and state but leave the position to the network.
    if (!IsControlled()) return;
    auto* tv = gameObject().GetComponent<net::TransformView>();
    // A networked character is moved through its TransformView, one without a view id directly by
    // its transform.
    if (tv && m_View && m_View->ViewId() != 0)
        tv->Teleport(m_SpawnPosition, transform().rotation());
    else
        transform().SetPosition(m_SpawnPosition);
}

void BaseCharacter::Update() {
    if (Moves()) m_InputVector = GetInput();
}

void BaseCharacter::FixedUpdate() {
    // The 2D input lies on the ground plane: (0.6, 0.8) becomes (0.6, 0, 0.8).
    if (Moves() && m_CharacterLocomotion)
        m_CharacterLocomotion->Move({m_InputVector.x, 0, m_InputVector.y});
}

void BaseCharacter::LateUpdate() {
    if (Moves() && m_CharacterLocomotion) m_CharacterLocomotion->Rotate();
}

void BaseCharacter::OnDestroy() {
    // Checked before Instance so that the manager is not touched during shutdown.
    if (GameModePlayerManager::ApplicationIsQuitting()) return;
    if (GameModePlayerManager* pm = GameModePlayerManager::Instance()) pm->NoteGone(*this);
}
