#pragma once
// A find-blocks character: its identity (bot or human, name, colour, avatar),
// life, and the movement loop that feeds a 2D input to its locomotion. Only
// the client that simulates the character (the owner of a human's, the
// master client for a bot's) runs the movement; the others show the pose the
// network brings.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
}  // namespace engine
namespace net {
class NetworkView;
}
class AvatarChanger;
class CharacterLocomotion;
class CharacterNickname;

class BaseCharacter : public engine::Component {
public:
    engine::Event<> OnKilled;
    bool IsBot = false;
    std::string Nickname;
    bool IsAlive = false;
    int Skin = 0;
    int AvatarIndex = 0;

    AvatarChanger* m_Avatar = nullptr;
    CharacterNickname* m_CharacterNickname = nullptr;
    CharacterLocomotion* m_CharacterLocomotion = nullptr;
    glm::vec2 m_InputVector{0};
    engine::Animator* m_Animator = nullptr;
    engine::CapsuleCollider* m_MainCollider = nullptr;
    engine::Rigidbody* m_Rigidbody = nullptr;
    glm::vec3 m_SpawnPosition{0};

    AvatarChanger* Avatar() const { return m_Avatar; }
    CharacterNickname* NickameView() const { return m_CharacterNickname; }
    CharacterLocomotion* Locomotion() const { return m_CharacterLocomotion; }

    /// This client owns the object and the character is not a bot.
    bool IsLocal() const;
    /// This client simulates the character (always true without a network view).
    bool IsControlled() const;
    net::NetworkView* View() const { return m_View; }

    /// Called on the simulating client: picks the identity and shares it with every copy.
    void Initialize(bool isBot);
    /// Every copy: takes an identity chosen by the simulating client.
    void ApplyIdentity(bool isBot, const std::string& nickname, int skin, int avatar);
    void SetSkinIndex(int skin);
    void SetAvatarIndex(int avatar);
    void Kill();
    void Revive();

    virtual glm::vec2 GetInput() { return {0, 0}; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    net::NetworkView* m_View = nullptr;

private:
    bool Moves() const { return IsAlive && IsControlled(); }
};
