#include "game/actions/task_progress_share.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/actions/task_manager.h"
#include "game/match/game_network.h"
#include "game/match/my_network.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"

namespace {
const net::TableKey& Key() {
    static const net::TableKey k{std::string(PropertyKeys::TaskProgress)};
    return k;
}
}  // namespace

void TaskProgressShare::OnEnable() {
    if (net::Client* c = GameNetwork::Client()) {
        c->AddCallbackTarget(this);
        m_registered = true;
    }
    EnsureCount();
}

void TaskProgressShare::EnsureCount() {
    // The room's host creates the count at 0. Only the master may write a count nobody has
    // written yet (the others raise it from a value they saw), so a room that came without one
    // gets it from its master.
    net::Client* c = GameNetwork::Client();
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!c || !room || !c->IsMasterClient()) return;
    const net::Value* held = room->customProperties.Find(Key());
    if (held && !held->IsNull()) return;
    c->SetRoomProperties(net::Table{{Key(), net::Value(std::int32_t(0))}});
}

void TaskProgressShare::OnDisable() {
    if (!m_registered) return;
    if (net::Client* c = GameNetwork::Client()) c->RemoveCallbackTarget(this);
    m_registered = false;
}

int TaskProgressShare::RoomProgress() const {
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!room) return 0;
    const net::Value* v = room->customProperties.Find(Key());
    return v && !v->IsNull() ? PropertyUtils::ParseInt(v) : 0;
}

bool TaskProgressShare::Write(int target, int expected) {
    net::Client* c = GameNetwork::Client();
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!c || !c->InRoom() || !room) return false;
    // `expected` is what this client sees the room hold; the expectation sent is that value
    // exactly as held (absent as null, any integer width as stored), so it matches the room.
    const net::Value* held = room->customProperties.Find(Key());
    net::Value seen = held ? *held : net::Value();
    m_inflightExpected = expected;
    return c->SetRoomProperties(net::Table{{Key(), net::Value(std::int32_t(target))}},
                                net::Table{{Key(), std::move(seen)}});
}

void TaskProgressShare::SendTaskProgress(int v) {
    const int room = RoomProgress();
    if (room < v) Write(v, room);
}

void TaskProgressShare::AddSuccess() {
    ++m_owed;
    Publish();
}

void TaskProgressShare::Publish() {
    // One write in flight at a time, so a refusal is known to be ours.
    if (m_inflightCount > 0 || m_owed <= 0) return;
    const int room = RoomProgress();
    const int goal = MyNetwork::MaxTask() > 0 ? MyNetwork::MaxTask() : room + m_owed;
    // One task per write: the room service lets a member raise the count only
    // by a small step, and the room's change brings the next write.
    const int target = std::min({room + m_owed, room + 1, std::max(goal, room)});
    if (target <= room) {
        m_owed = 0;  // the goal is reached; nothing left to count
        return;
    }
    if (!Write(target, room)) return;  // kept in m_owed; tried again on the next change
    m_inflightCount = target - room;
    m_inflightTarget = target;
    m_owed -= m_inflightCount;
}

void TaskProgressShare::OnRoomPropertiesUpdate(const net::Table& changed) {
    const net::Value* v = changed.Find(Key());
    if (!v) return;
    net::Client* c = GameNetwork::Client();
    if (m_inflightCount > 0 && c && c->PropertiesSender() == c->LocalActor() &&
        PropertyUtils::ParseInt(v) == m_inflightTarget) {
        m_inflightCount = 0;
        m_inflightTarget = -1;
    }
    if (TaskManager* tm = TaskManager::instance()) {
        tm->Progress = RoomProgress();
        tm->ProgressUpdate(tm->Progress);
    }
    Publish();
}

void TaskProgressShare::OnOperationFailed(net::OpCode op, net::ErrorCode code, const std::string&) {
    if (op != net::OpCode::SetProperties) return;
    if (code != net::ErrorCode::ExpectedValuesMismatch && code != net::ErrorCode::NotAllowed) return;
    if (m_inflightCount <= 0) return;
    // Another client raised the count first (or nobody has created it yet): count ours on top
    // of what the room holds when it changes. A write left "in flight" would block every later
    // success of this client.
    engine::log::Info("task progress: write refused at {}, retrying on {}", m_inflightTarget,
                      RoomProgress());
    m_owed += m_inflightCount;
    m_inflightCount = 0;
    m_inflightTarget = -1;
    // Retried at once only when the room's count is known to have moved; otherwise the change
    // that beat us is still on its way, and its arrival publishes again (retrying on the same
    // stale count would only be refused again, as fast as the network answers).
    if (RoomProgress() != m_inflightExpected) Publish();
}

void TaskProgressShare::OnJoinedRoom() {
    EnsureCount();
    if (m_inflightCount > 0) {
        if (RoomProgress() < m_inflightTarget) m_owed += m_inflightCount;
        m_inflightCount = 0;
        m_inflightTarget = -1;
    }
    if (TaskManager* tm = TaskManager::instance()) {
        tm->Progress = RoomProgress();
        tm->ProgressUpdate(tm->Progress);
    }
    Publish();
}
