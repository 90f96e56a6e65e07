/*
 * Carries a character's find-blocks changes from the client that decides them to every copy of the
 * character. Public methods such as PickupBlock or KillCharacter send a named call through Send;
 * the handlers set up by RegisterCalls check the sender and then change the state. Without a room
 * the same handlers run locally, so both cases share one path. A death runs from KillCharacter
 * through the kill handler to the base character, whose OnKilled event comes back here to drop the
 * blocks. Blocks is kept in stacking order, lowest first, and each carried block is parented to
 * the character.
 */
#include "game/modes/find_blocks/find_blocks_character.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/character_nickname.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/player_character.h"
#include "game/player/avatar_changer.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace FindBlocksCalls {
constexpr char Init[] = "FBInit";
constexpr char Enemy[] = "FBEnemy";
constexpr char Pickup[] = "FBPickup";
constexpr char Deliver[] = "FBDeliver";
constexpr char Kill[] = "FBKill";
constexpr char Revive[] = "FBRevive";
}  // namespace FindBlocksCalls

namespace {

// Only the client that simulates a character speaks for it: its owner, or for a bot the
// master client of the moment.
bool FromController(const net::RpcInfo& info) {
    // Send delivers locally with sender 0, so calls made outside a room pass here without an
    // ownership check.
    if (info.sender == 0 || !info.view) return true;  // delivered here, not over the wire
    const net::NetworkView& v = *info.view;
    if (!v.IsRoomObject()) return info.sender == v.OwnerActor();
    return info.sender == v.ControllerActor();
}

// Returns true when the call must be dropped, so each handler tests it before touching any state.
bool Refuse(const net::RpcInfo& info, const char* call) {
    if (FromController(info)) return false;
    engine::log::Error("find-blocks call '{}' on view {} from actor {}, who does not control it; "
                       "dropped",
                       call, info.view ? info.view->ViewId() : 0, info.sender);
    return true;
}

}  // namespace

void FindBlocksCharacter::Awake() {
    m_Character = gameObject().GetComponent<BaseCharacter>();
    m_Animator = gameObject().GetComponent<engine::Animator>();
    if (m_Character) m_KilledSub = m_Character->OnKilled.Subscribe([this] { OnKilled(); });
    RegisterCalls();
}

void FindBlocksCharacter::OnDestroy() {
    // The subscribed callback captures this, so it must be removed before the component goes away.
    if (m_Character && m_KilledSub) m_Character->OnKilled.Unsubscribe(m_KilledSub);
    m_KilledSub = 0;
}

bool FindBlocksCharacter::IsAuthority() const { return m_Character && m_Character->IsControlled(); }

// Sends over the network when the view has an id and the client is in a room. If either is
// missing, or Rpc returns false, the call is delivered to the local handler instead. Without a
// view the call does nothing.
void FindBlocksCharacter::Send(const std::string& method, std::vector<net::Value> args) {
    net::NetworkView* view = m_Character ? m_Character->View() : nullptr;
    if (!view) return;
    net::ViewSystem* vs = net::ViewSystem::Of(app());
    // Buffered, so a copy made later (a late joiner) replays the character's story.
    if (vs && view->ViewId() != 0 && vs->client().InRoom() &&
        view->Rpc(method, net::RpcTarget::AllBuffered, args))
        return;
    view->DeliverRpc(method, args, 0);
}

void FindBlocksCharacter::RegisterCalls() {
    net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    if (!view) return;
    using Info = const net::RpcInfo&;
    view->RegisterRpc<bool, std::string, int32_t, int32_t>(
        FindBlocksCalls::Init,
        [this](Info info, bool bot, const std::string& name, int32_t skin, int32_t avatar) {
            if (Refuse(info, FindBlocksCalls::Init) || !m_Character) return;
            constexpr size_t kMaxName = 32;
            if (name.size() > kMaxName)
                engine::log::Warn("find-blocks name of {} characters cut to {}", name.size(), kMaxName);
            // A name of 40 characters keeps its first 32; shorter names pass unchanged.
            m_Character->ApplyIdentity(bot, name.substr(0, kMaxName), skin, avatar);
        });
    view->RegisterRpc<>(FindBlocksCalls::Enemy, [this](Info info) {
        if (!Refuse(info, FindBlocksCalls::Enemy)) ApplyEnemy();
    });
    view->RegisterRpc<int32_t>(FindBlocksCalls::Pickup, [this](Info info, int32_t index) {
        if (Refuse(info, FindBlocksCalls::Pickup)) return;
        FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
        // The index comes from another client, so it is checked before it is cast and used. With 7
        // blocks, 0 to 6 are accepted; -1 would otherwise become a huge unsigned index.
        if (!gm || index < 0 || index >= static_cast<int32_t>(gm->Blocks.size())) {
            engine::log::Error("find-blocks pick-up of block {}, which does not exist; dropped",
                               index);
            return;
        }
        ApplyPickup(*gm->Blocks[static_cast<size_t>(index)]);
    });
    view->RegisterRpc<>(FindBlocksCalls::Deliver, [this](Info info) {
        if (Refuse(info, FindBlocksCalls::Deliver)) return;
        FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
        if (gm && gm->BlockReciever()) gm->BlockReciever()->Receive(*this);
    });
    view->RegisterRpc<std::vector<int32_t>>(
        FindBlocksCalls::Kill, [this](Info info, const std::vector<int32_t>& offsets) {
            if (Refuse(info, FindBlocksCalls::Kill) || !m_Character) return;
            // The offsets are stored before Kill is called because OnKilled takes them from
            // m_PendingDrops. Clearing first keeps those of an earlier call out of this death.
            m_PendingDrops.clear();
            // Offsets are -1 or 0; anything else from the wire lands at the carrier's feet.
            auto clampOffset = [](int32_t v) { return v == -1 ? -1 : 0; };
            // The list is flat, two numbers for each block: -1, 0, 0, -1 becomes (-1, 0) and (0,
            // -1). An unpaired number at the end is ignored.
            for (size_t i = 0; i + 1 < offsets.size(); i += 2)
                m_PendingDrops.push_back({clampOffset(offsets[i]), clampOffset(offsets[i + 1])});
            m_Character->Kill();
        });
    view->RegisterRpc<>(FindBlocksCalls::Revive, [this](Info info) {
        if (!Refuse(info, FindBlocksCalls::Revive) && m_Character) m_Character->Revive();
    });
}

void FindBlocksCharacter::Initialize(bool isBot) {
    if (!m_Character) return;
    // The base character settles its identity first, as the call below sends the resulting name,
    // skin and avatar.
    m_Character->Initialize(isBot);
    Send(FindBlocksCalls::Init, {net::Value(isBot), net::Value(m_Character->Nickname),
                                 net::Value(static_cast<int32_t>(m_Character->Skin)),
                                 net::Value(static_cast<int32_t>(m_Character->AvatarIndex))});
}

void FindBlocksCharacter::MakeEnemy() { Send(FindBlocksCalls::Enemy, {}); }

void FindBlocksCharacter::ApplyEnemy() {
    // A repeated call stops here; without this the camera target's height would be doubled again.
    if (IsEnemy) return;
    IsEnemy = true;
    // The enemy's own model replaces every avatar model.
    if (m_Enemy) m_Enemy->SetActive(true);
    if (m_Character && m_Character->Avatar())
        for (engine::GameObject* a : m_Character->Avatar()->avatars)
            if (a) a->SetActive(false);
    if (auto* pc = dynamic_cast<PlayerCharacter*>(m_Character); pc && pc->CameraTarget()) {
        engine::Transform& t = *pc->CameraTarget();
        const glm::vec3 p = t.position();
        // Only the world height changes: a target at 1.5 rises to 3 to suit the enemy's model.
        t.SetPosition({p.x, p.y * 2, p.z});
    }
    if (m_Character && m_Character->NickameView()) {
        engine::Transform& label = m_Character->NickameView()->transform();
        const glm::vec3 p = transform().position();
        // The label goes straight above the character at world height 8, whatever the character's
        // own height is.
        label.SetPosition({p.x, 8, p.z});
    }
}

void FindBlocksCharacter::PickupBlock(Block& block) {
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    const int index = gm ? gm->IndexOf(block) : -1;
    if (index < 0) {
        ApplyPickup(block);  // a block the match does not know stays a local matter
        return;
    }
    Send(FindBlocksCalls::Pickup, {net::Value(static_cast<int32_t>(index))});
}

void FindBlocksCharacter::ApplyPickup(Block& block) {
    // A pick-up that arrives twice must not add the block twice, which would leave a gap in the
    // stack and a second entry after a drop.
    for (Block* b : Blocks)
        if (b == &block) return;
    // Both tests are needed: a block dropped without being activated is inactive too, but
    // DropBlock has detached it, so it can still be picked up.
    if (!block.IsActive && block.transform().parent()) {
        // Another carrier's claim reached this client first; the first one stands.
        engine::log::Warn("block '{}' is already carried; pick-up by '{}' ignored",
                          block.gameObject().name(), m_Character ? m_Character->Nickname : "");
        return;
    }
    // Read before the block is added, so it is the new block's slot: the first sits at local
    // height 0, the third at 2.
    const float n = static_cast<float>(Blocks.size());
    block.gameObject().SetParent(m_BlockContainer ? &m_BlockContainer->gameObject() : &gameObject(),
                                 false);
    block.transform().SetLocalPosition(glm::vec3(0, 1, 0) * n);
    block.transform().SetLocalEulerAngles({0, 0, 0});
    block.OnPickup();
    Blocks.push_back(&block);
}

void FindBlocksCharacter::DropBlock(Block& block, glm::vec3 position, bool activateBlock) {
    auto it = std::find(Blocks.begin(), Blocks.end(), &block);
    if (it == Blocks.end()) return;
    // Detached before it is placed, so that the position does not depend on the carrier. A block
    // dropped inactive also loses its rotation; an activated one keeps it.
    block.gameObject().SetParent(nullptr, true);
    block.transform().SetPosition(position);
    if (!activateBlock) block.transform().SetEulerAngles({0, 0, 0});
    block.OnDrop(activateBlock);
    // The block is looked up again because OnDrop has run in between, and a change to the vector
    // there would invalidate the earlier iterator.
    Blocks.erase(std::find(Blocks.begin(), Blocks.end(), &block));
}

void FindBlocksCharacter::DeliverBlocks(BlockReciever& reciever) {
    (void)reciever;
    // The argument is not sent: each client hands the blocks to the drop-off of its own game
    // manager.
    Send(FindBlocksCalls::Deliver, {});
}

std::vector<glm::ivec2> FindBlocksCharacter::DrawDropOffsets(size_t count) {
    std::vector<glm::ivec2> out;
    // The upper bound is exclusive, so each number is -1 or 0 and a block lands in one of four
    // spots.
    for (size_t i = 0; i < count; ++i)
        out.push_back({app().random().Range(-1, 1), app().random().Range(-1, 1)});
    return out;
}

void FindBlocksCharacter::KillCharacter() {
    if (!m_Character || !m_Character->IsAlive) return;
    std::vector<int32_t> offsets;
    // The random offsets are drawn once, here, and travel with the call so that the blocks fall in
    // the same places on every client.
    for (glm::ivec2 d : DrawDropOffsets(Blocks.size())) {
        offsets.push_back(d.x);
        offsets.push_back(d.y);
    }
    Send(FindBlocksCalls::Kill, {net::Value(std::move(offsets))});
}

void FindBlocksCharacter::ReviveCharacter() { Send(FindBlocksCalls::Revive, {}); }

void FindBlocksCharacter::OnKilled() {
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance())
        gm->OnPlayerKill(*m_Character);
    // Taken into a local list and cleared, so the next death cannot reuse them.
    std::vector<glm::ivec2> drops = std::move(m_PendingDrops);
    m_PendingDrops.clear();
    // This client may see more carried blocks than the sender did. With 3 blocks and 2 offsets,
    // one more is drawn locally, so that drops[i] exists for each block.
    if (drops.size() < Blocks.size()) {
        const auto more = DrawDropOffsets(Blocks.size() - drops.size());
        drops.insert(drops.end(), more.begin(), more.end());
    }
    // DropBlock erases from Blocks, so the loop walks a copy.
    const std::vector<Block*> carried = Blocks;
    const glm::vec3 at = transform().position();
    // The second offset number goes to Z: a death at (10, 0, 4) with offset (-1, 0) drops the
    // block at (9, 1, 4).
    for (size_t i = 0; i < carried.size(); ++i)
        DropBlock(*carried[i], at + glm::vec3(drops[i].x, 1, drops[i].y), true);
}
