/*
 * Converts between Euler angles, quaternions and world poses for objects in a parent chain. Only
 * local values are stored; world values are worked out on each call by walking up the parents, and
 * world setters convert back into the parent's space first. Each setter raises the version
 * counter, which chainStamp mixes along the chain so that callers can detect a changed pose.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {
namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Wraps into one positive turn. fmod keeps the sign of its input, hence the correction: -450
// becomes -90, then 270.
float NormalizeDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& d) {
    const glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: roll, then pitch, then yaw. EulerFromQuat relies on this
    // order.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& qin) {
    const glm::quat q = glm::normalize(qin);
    // Inverse of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // sx is the sine of the pitch. Within about 0.26 degrees of straight up or down, yaw and roll
    // turn about the same axis and cannot be told apart, so yaw takes the whole turn and roll is
    // 0.
    if (std::fabs(sx) > 0.99999f) {
        x = std::copysign(90.0f, sx);
        y = std::atan2(-m[0][2], m[0][0]) / kDeg;
        z = 0;
    } else {
        x = std::asin(sx) / kDeg;
        y = std::atan2(m[2][0], m[2][2]) / kDeg;
        z = std::atan2(m[0][1], m[1][1]) / kDeg;
    }
    return {NormalizeDegrees(x), NormalizeDegrees(y), NormalizeDegrees(z)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // Too short to give a direction, as when LookAt targets its own position: the answer is the
    // identity.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // Forward parallel to up leaves no sideways axis, so Z stands in for up. The next line covers
    // a forward that lies along Z as well.
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

Transform* Transform::parent() const {
    GameObject* p = m_owner.parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    m = glm::scale(m, m_localScale);
    return m;
}

glm::mat4 Transform::LocalToWorld() const {
    const Transform* p = parent();
    return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return m_localRotation;
    glm::quat q = m_localRotation;
    // Parents multiply on the left, so the outermost rotation is applied last.
    for (; p; p = p->parent()) q = p->m_localRotation * q;
    return glm::normalize(q);  // once for the chain: every local rotation is a unit already
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    m_localPosition = p ? p->InverseTransformPoint(world) : world;
    ++m_version;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    // Takes the parent's turn out: with a parent at yaw 90, a world yaw of 120 is stored as 30.
    m_localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    ++m_version;
}

std::uint64_t Transform::chainStamp() const {
    // Every link's identity and version, mixed: a set anywhere above changes it, and so does
    // a different chain (a new parent touches the child too).
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    // The shifts of h make the order of links count. Addresses go into the mix, so stamps compare
    // only within one run.
    for (const Transform* t = this; t; t = t->parent()) {
        h ^= reinterpret_cast<std::uintptr_t>(t) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(t->m_version) * 0xFF51AFD7ED558CCDull + (h << 6) + (h >> 2);
    }
    return h;
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(m_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    m_localRotation = QuatFromEuler(d);
    ++m_version;
}

// Level by level instead of through 4x4 matrices: the same affine maps, and these
// run for every collider and character of a scene on every physics step.
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent())
        p = t->m_localPosition + t->m_localRotation * (t->m_localScale * p);
    return p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const Transform* p = parent();
    // The outermost level is undone first, the reverse of TransformPoint. The conjugate is the
    // inverse because the setters keep rotations at unit length; the division needs non-zero
    // scales.
    const glm::vec3 v = p ? p->InverseTransformPoint(world) : world;
    return (glm::conjugate(m_localRotation) * (v - m_localPosition)) / m_localScale;
}

void Transform::Rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    m_localRotation = glm::normalize(m_localRotation * QuatFromEuler(degrees));
    ++m_version;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    SetRotation(LookRotation(target - position(), up));
}

}  // namespace engine
