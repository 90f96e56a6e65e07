#pragma once
// What every camera-drawn mini-game stands on: a card in the task panel whose
// picture is drawn by the mini-game's own camera, a world root far from the
// map on the task layers, and the pointer pressed on that picture. Presses,
// drags and releases by touch or mouse arrive through the interface tree, so
// both play the same; they are recorded by frame so per-frame and per-step
// code can ask "pressed this frame" or "moved this frame" as a touch would.

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/scene/material.h"
#include "engine/scene/ray.h"
#include "engine/ui/pointer.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace TaskLayers {
/// Everything a mini-game draws and touches; no match layer sees it.
constexpr int kBoard = 24;
/// Walls of a board that queries must tell from its pieces.
constexpr int kWall = 25;
constexpr unsigned kAll = (1u << kBoard) | (1u << kWall);
}  // namespace TaskLayers

/// The picture of a mini-game's camera, and the pointer pressed on it.
class TaskView : public engine::Component, public engine::ui::PointerHandler {
public:
    engine::Camera* cam = nullptr;

    /// A pointer pressed on the picture and not released yet.
    bool held() const { return m_held; }
    bool pressedThisFrame() const;
    bool releasedThisFrame() const;
    /// The held pointer moved during this frame.
    bool movedThisFrame() const;
    /// Movement of the held pointer during this frame, screen pixels.
    glm::vec2 frameDelta() const;
    /// Where the pointer is (or was last), screen pixels from the bottom left.
    glm::vec2 position() const { return m_position; }
    /// Picture height in screen pixels (drags are measured against it).
    float pixelHeight() const;

    /// Ray through the camera under a screen point of the picture.
    engine::Ray RayAt(glm::vec2 screen) const;
    /// The point `depth` in front of the camera under a screen point.
    glm::vec3 WorldAt(glm::vec2 screen, float depth) const;
    /// Where a world point shows on the screen (through the picture).
    glm::vec2 ScreenOf(const glm::vec3& world) const;

    /// Called at the press, each move and the release (after the state above is updated).
    std::function<void(glm::vec2)> onPress, onDrag, onRelease;

    /// Forgets the pointer (a panel reset).
    void Reset();

    bool handlesDrag() const override { return true; }
    void OnPointerDown(const engine::ui::PointerData& d) override;
    void OnDrag(const engine::ui::PointerData& d) override;
    void OnPointerUp(const engine::ui::PointerData& d) override;
    void OnDisable() override { Reset(); }
    void LateUpdate() override;

private:
    void Moved(glm::vec2 to);
    int m_pointer = 0;
    bool m_held = false;
    glm::vec2 m_position{0};
    glm::vec2 m_delta{0};
    std::uint64_t m_downFrame = 0, m_upFrame = 0, m_moveFrame = 0;
};

/// Gravity of a physics mini-game, whatever the match sets for its own world (characters
/// walk there without it): each step it tops the world's gravity up to the task's, for a
/// body on the same object whose gravity is on.
class TaskGravity : public engine::Component {
public:
    glm::vec3 gravity{0, -9.81f, 0};
    void FixedUpdate() override;
};

/// A card with its camera picture, built under the task panels.
struct TaskStage {
    engine::GameObject* card = nullptr;   ///< the panel object (holds the mini-game component)
    engine::GameObject* world = nullptr;  ///< root of the mini-game's objects, at `origin`
    engine::Camera* cam = nullptr;
    TaskView* view = nullptr;
    glm::vec3 origin{0};
};

struct TaskStageDef {
    std::string panel;  ///< panel object name
    std::string title;
    int slot = 0;  ///< keeps each mini-game's world apart from the others
    glm::vec2 cardSize{620, 560};
    glm::vec2 viewSize{580, 460};  ///< canvas units of the picture
    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 40;
    glm::vec4 background{0.02f, 0.05f, 0.1f, 1};
};

/// Builds the card (title, picture, click sound) and the camera; the world root is a child
/// of the card, so the mini-game's objects live only while its panel is shown.
TaskStage BuildTaskStage(engine::GameObject& parent, const TaskStageDef& def);

/// Puts an object and everything under it on `layer`.
void SetTaskLayer(engine::GameObject& o, int layer = TaskLayers::kBoard);
/// White materials shared by the mini-games' pieces, tinted per renderer (SetColor).
engine::MaterialPtr TaskMaterial(bool lit);
/// Plays the shared click on the card's audio source, if any.
void TaskClick(engine::GameObject& card);
/// Raises the task manager's success once (a no-op without a task manager or when already set).
void TaskSucceeded();
