/*
 * Sends and receives the character's state as one 32-bit integer, through the network view that
 * this component joins in Awake and leaves in OnDestroy. Writer and reader must keep the same
 * layout.
 */
#include "game/player/network_stream.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/player/player_controller.h"

void NetworkStream::Awake() {
    if (!controller) controller = gameObject().GetComponent<PlayerController>();
    m_view = gameObject().GetComponent<net::NetworkView>();
    if (m_view) m_view->Observe(*this);
}

void NetworkStream::OnDestroy() {
    if (m_view && !m_view->destroyed()) m_view->StopObserving(*this);
}

void NetworkStream::OnWriteStream(net::StreamWriter& out) {
    out.WriteI32(controller ? static_cast<std::int32_t>(controller->m_state) : 0);
}

bool NetworkStream::OnReadStream(net::StreamReader& in, const net::StreamInfo& info) {
    std::int32_t v = 0;
    if (!in.ReadI32(v)) return false;
    // The range is checked before the cast, so a bad number never becomes a State, and returning
    // false leaves m_state as it was.
    if (v < static_cast<std::int32_t>(State::Alive) || v > static_cast<std::int32_t>(State::Ghost)) {
        engine::log::Error("state stream from actor {} carries unknown state {}; ignored", info.sender, v);
        return false;
    }
    // The simulating client never reads its own stream, so its state is never overwritten.
    if (controller) controller->m_state = static_cast<State>(v);
    return true;
}
