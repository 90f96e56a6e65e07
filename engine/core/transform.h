#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// World space: X right, Y up, Z forward (left-handed). Euler angles are in
// degrees and compose as yaw(Y) * pitch(X) * roll(Z).

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    GameObject& gameObject() const { return m_owner; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        m_localPosition = p;
        ++m_version;
    }
    void SetLocalRotation(const glm::quat& r) {
        m_localRotation = glm::normalize(r);
        ++m_version;
    }
    void SetLocalScale(const glm::vec3& s) {
        m_localScale = s;
        ++m_version;
    }
    /// Differs from every earlier value once this transform or one above it has been set or
    /// reparented; the same value means the world pose and scale are unchanged.
    std::uint64_t chainStamp() const;
    /// Counts as a change (a new parent).
    void Touch() { ++m_version; }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    /// Rotates by Euler degrees about the object's own axes.
    void Rotate(const glm::vec3& degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));

private:
    GameObject& m_owner;
    glm::vec3 m_localPosition{0};
    glm::quat m_localRotation{1, 0, 0, 0};
    glm::vec3 m_localScale{1};
    std::uint32_t m_version = 0;
};

/// Euler degrees (pitch X, yaw Y, roll Z) to a rotation, yaw applied last.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);
/// Rotation whose forward (+Z) points along `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
