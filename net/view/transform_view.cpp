/*
 * Encodes an object's pose as a flag byte followed by the fields its bits name, and plays received
 * poses back late. OnReadStream decodes into m_states, keeping the times strictly rising, and
 * LateUpdate shows a pose from that buffer for the server time minus DelayMs. Awake has to find
 * the view first: without one, LateUpdate does nothing.
 */
#include "net/view/transform_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "net/view/view_system.h"

namespace net {

namespace {
constexpr uint8_t kHasPosition = 1, kHasRotation = 2, kFloatPosition = 4, kTeleport = 8;
constexpr float kStep = 0.01f;
constexpr size_t kMaxStates = 32;

// The limit, 327.67 units, keeps the result of Quantise inside int16_t. NaN fails the comparisons
// and so travels as floats.
bool FitsCentimetres(const glm::vec3& p) {
    float lim = 32767.0f * kStep;
    return std::fabs(p.x) < lim && std::fabs(p.y) < lim && std::fabs(p.z) < lim;
}
int16_t Quantise(float v) { return int16_t(std::lround(v / kStep)); }
}  // namespace

void TransformView::Awake() {
    m_view = gameObject().GetComponent<NetworkView>();
    if (!m_view) {
        engine::log::Error("TransformView on '{}' needs a NetworkView on the same object",
                           gameObject().name());
        return;
    }
    m_view->Observe(*this);
}

void TransformView::OnDestroy() {
    if (m_view && !m_view->destroyed()) m_view->StopObserving(*this);
}

int64_t TransformView::DelayMs() const {
    if (interpolationDelayMs > 0) return interpolationDelayMs;
    // At 10 sends per second this gives 1500 / 10 + 30 = 180 ms.
    float rate = m_view ? m_view->SendRate() : 10.0f;
    return int64_t(1500.0f / rate) + 30;
}

void TransformView::Teleport(const glm::vec3& position, const glm::quat& rotation) {
    Target().SetPosition(position);
    Target().SetRotation(rotation);
    // Stays set until the next OnWriteStream, so receivers snap even when the move is shorter than
    // teleportDistance.
    m_teleportPending = true;
}

void TransformView::OnWriteStream(StreamWriter& out) {
    const glm::vec3 p = Target().position();
    uint8_t flags = 0;
    if (syncPosition) flags |= kHasPosition;
    if (syncPosition && !FitsCentimetres(p)) flags |= kFloatPosition;
    if (syncRotation) flags |= kHasRotation;
    if (m_teleportPending) flags |= kTeleport;
    m_teleportPending = false;
    out.WriteU8(flags);
    if (flags & kFloatPosition) {
        out.WriteVec3(p);
    } else if (flags & kHasPosition) {
        out.WriteI16(Quantise(p.x));
        out.WriteI16(Quantise(p.y));
        out.WriteI16(Quantise(p.z));
    }
    if (flags & kHasRotation) out.WriteRotation(Target().rotation());
}

bool TransformView::OnReadStream(StreamReader& in, const StreamInfo& info) {
    uint8_t flags = 0;
    // The four flags add up to 15; a byte with other bits is refused.
    if (!in.ReadU8(flags) || (flags & ~uint8_t(15)) != 0) return false;
    State s;
    s.timeMs = info.serverTimeMs;
    // Fields the message leaves out keep the newest buffered value, or the shown pose, so blending
    // does not pull them towards the origin.
    s.position = m_states.empty() ? Target().position() : m_states.back().position;
    s.rotation = m_states.empty() ? Target().rotation() : m_states.back().rotation;
    if (flags & kFloatPosition) {
        if (!in.ReadVec3(s.position)) return false;
    } else if (flags & kHasPosition) {
        int16_t x, y, z;
        if (!in.ReadI16(x) || !in.ReadI16(y) || !in.ReadI16(z)) return false;
        s.position = glm::vec3(float(x), float(y), float(z)) * kStep;
    }
    if ((flags & kHasRotation) && !in.ReadRotation(s.rotation)) return false;
    bool snap =
        (flags & kTeleport) || glm::length(s.position - Target().position()) > teleportDistance;
    if (snap) {
        // Without this, LateUpdate would blend from a state before the jump.
        m_states.clear();
        Apply(s);
    } else {
        // Arrivals are in stamp order (older ones are dropped before this).
        while (!m_states.empty() && m_states.back().timeMs >= s.timeMs) m_states.pop_back();
    }
    m_states.push_back(s);
    while (m_states.size() > kMaxStates) m_states.pop_front();
    return true;
}

void TransformView::Apply(const State& s) {
    if (syncPosition) Target().SetPosition(s.position);
    if (syncRotation) Target().SetRotation(s.rotation);
}

void TransformView::LateUpdate() {
    if (!m_view || m_view->IsMine()) {
        // Old states must not replay if control later moves to another client.
        m_states.clear();
        return;
    }
    if (m_states.empty()) return;
    ViewSystem* sys = ViewSystem::Of(app());
    if (!sys) return;
    const int64_t renderMs = sys->client().ServerTimeMs() - DelayMs();
    // Drop states that both lie in the past of the render time.
    while (m_states.size() > 2 && m_states[1].timeMs <= renderMs) m_states.pop_front();
    const State& a = m_states.front();
    if (m_states.size() == 1 || renderMs <= a.timeMs) {
        Apply(renderMs <= a.timeMs ? a : m_states.back());
        return;
    }
    const State& b = m_states[1];
    // After the trimming above, this holds only when b is the newest state: it stays shown, with
    // no extrapolation.
    if (renderMs >= b.timeMs) {
        Apply(b);
        return;
    }
    // With a at 1000 ms, b at 1100 ms and a render time of 1025 ms, t is 0.25.
    float t = float(renderMs - a.timeMs) / float(std::max<int64_t>(1, b.timeMs - a.timeMs));
    State s;
    s.position = glm::mix(a.position, b.position, t);
    s.rotation = glm::slerp(a.rotation, b.rotation, t);
    Apply(s);
}

}  // namespace net
