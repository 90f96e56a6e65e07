#pragma once
// The sabotage controller of the match scene: locking a room's doors, lights
// out and back, the cooldown both share, and the doors' passages. Every
// message travels through this object's dispatcher; every client counts the
// lock and cooldown timers, but only the master ends them.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/observed.h"
#include "game/actions/room_doors.h"
#include "game/match/transfer_msg.h"

namespace engine {
class AudioSource;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class Door;
class MyPV;

class Sabotage : public engine::Component {
public:
    /// The controller of the current App's match scene (null outside one).
    static Sabotage*& main();

    /// What the sabotage calls into that the HUD and the task system own.
    struct Hooks {
        /// The HUD's sabotage button: pressable or counting down (closes the map shortly after).
        std::function<void(bool)> SabotageBut;
        /// The HUD's countdown label, whole seconds.
        std::function<void(int)> sabotagecoldown;
        /// Offer and withdraw the lights-repair station.
        std::function<void()> SabotageTask;
        std::function<void()> DeActiveSabotageTask;
    };
    static Hooks& hooks();

    std::vector<RoomDoors> rooms;
    std::vector<Door*> doors;
    engine::ui::Button* lightsabotage = nullptr;
    engine::GameObject* deActivePanel = nullptr;
    /// The sabotage map; closed 0.5 s after a cooldown starts when no HUD does it.
    engine::GameObject* sabotagemap = nullptr;
    engine::ui::Text* cooldownText = nullptr;
    float SabotageLightRadius = 2;
    float LightRadius = 6;
    float cooldowntimer = 0;
    bool CoolDown = false;
    MyPV* pv = nullptr;
    engine::AudioSource* audio = nullptr;

    bool IsLightSabotageActive() const { return m_lightsOut; }
    engine::Event<bool>& OnLightSabotageChange() { return m_lightsOut.changed; }

    void LockDoor(const std::string& room, bool locked);
    void LightSabotage();
    /// The lights-repair station was completed.
    void DeActiveLightSabotage();
    /// Meeting intro: forget who stood in the doors; locks and leaves stay.
    void ResetDoors();
    void DoorCall(Door& door, bool entering, const std::string& name);

    // Message receivers ("<name>Local"; online the dispatcher calls them too).
    void RpcLockDoorLocal(TransferMsg m);
    void DoorRpcLocal(TransferMsg m);
    void StartCoolDownLocal();
    void EndCoolDownLocal();
    void LightSabotageRpcLocal();
    void DeLightSabotageRpcLocal();

    RoomDoors* FindRoom(const std::string& name);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// One frame of the room and cooldown timers.
    void Tick(float dt);
    void TweenLocalVision(bool dark);
    void PlaySound();
    engine::Observed<bool> m_lightsOut{false};
};
