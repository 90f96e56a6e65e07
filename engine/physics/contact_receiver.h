#pragma once
// Optional physics callbacks beyond trigger enter/exit. A component that wants
// them also derives from ContactReceiver:
//
//   class Ship : public Component, public ContactReceiver { ... };
//
// OnTriggerStay runs every fixed step for every overlapping trigger pair;
// OnCollisionEnter/Exit when two solid colliders start and stop touching.
// Like trigger reports they reach the components of both objects (and of the
// attached bodies' objects), disabled components included.

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

struct Collision {
    /// The other side.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    /// A contact point and the normal pointing toward the receiving side.
    glm::vec3 point{0};
    glm::vec3 normal{0};
};

class ContactReceiver {
public:
    ContactReceiver();
    ContactReceiver(const ContactReceiver&) = delete;
    ContactReceiver& operator=(const ContactReceiver&) = delete;
    virtual ~ContactReceiver();

    virtual void OnTriggerStay(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    /// Receivers alive in the process; with none the physics skips this work.
    static int liveCount();
};

}  // namespace engine
