#pragma once
// A player's avatar in the lobby hall: the owner walks it with the joystick
// and keys (camera-relative, turning with the character's rule), every other
// client sees it through the transform stream. Its colour and model follow
// the owner's "color" and "avatar" properties; the "Kicked" and "SendMsg"
// RPCs arrive on it.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "net/client/callbacks.h"

namespace engine {
class Animator;
class Rigidbody;
class Transform;
namespace ui {
class Joystick;
class Text;
}  // namespace ui
}  // namespace engine
namespace net {
class NetworkView;
}
class AvatarChanger;
class GameData;
class LobbyCam;
class NameLookAt;
class InLobbyChat;

class LobbyPlayer : public engine::Component, public net::InRoomCallbacks {
public:
    static constexpr const char* kTemplate = "LobbyPlayer";

    net::NetworkView* pv = nullptr;
    std::string Playername;
    float Speed = 5;
    float turnSpeed = 1500;
    float InputH = 0, InputV = 0;
    glm::vec3 MoveDirection{0};
    glm::vec3 RecentMoveVelocity{0};
    float currentYRotation = 0;
    engine::ui::Joystick* joy = nullptr;
    engine::Transform* cam = nullptr;
    NameLookAt* _playername = nullptr;
    engine::ui::Text* label = nullptr;
    AvatarChanger* av = nullptr;
    const GameData* data = nullptr;
    engine::Transform* lookat = nullptr;
    InLobbyChat* chat = nullptr;
    LobbyCam* lobbycam = nullptr;
    bool ismine = false;

    engine::Event<int> skinChanged;
    engine::Event<int> avatarChanged;

    int currentskin() const { return m_skin; }
    void SetCurrentskin(int v);
    int currentavatar() const { return m_avatar; }
    void SetCurrentavatar(int v);

    virtual bool IsMine() const;
    virtual bool IsBot() const { return false; }

    /// The RPC "Kicked": honoured only from the room's master client.
    void Kicked(int sender);
    /// The RPC "SendMsg": a lobby chat line, shown only when it arrives on the own avatar.
    /// The name shown is the server-stamped sender's, whatever name the call carries.
    void SendMsg(const std::string& _name, const std::string& msg, int sender);
    /// Sends "Kicked" on this avatar to every client.
    void SendKick();
    void SetProperties(const glm::vec4& c);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnPlayerPropertiesUpdate(const net::Player& target, const net::Table& changed) override;
    void OnPlayerNicknameChanged(const net::Player& player) override;

protected:
    virtual void StartUp();
    virtual void InputStep();
    virtual glm::vec3 InputDirection() const;

private:
    void OnSkin(int s);
    void OnAvatar(int a);
    void PlaceLabel();

    int m_skin = 0;
    int m_avatar = 0;
    bool m_registered = false;
    std::uint64_t m_labelId = 0;
    engine::Animator* m_anim = nullptr;
    engine::Rigidbody* m_body = nullptr;
};
