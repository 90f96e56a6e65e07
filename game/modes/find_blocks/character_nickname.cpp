/*
 * Keeps a HUD text over a character. Awake takes the camera from the match's camera control, Start
 * makes the text under the shared canvas, and LateUpdate moves it to the label's projected screen
 * point. Refresh copies the name and does nothing until both text and character are set, so it can
 * be called before Start. The text hangs under the canvas rather than under this object, so its id
 * is kept for OnDestroy to remove it.
 */
#include "game/modes/find_blocks/character_nickname.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/camera.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_control.h"
#include "game/match/game_scene.h"
#include "game/modes/find_blocks/base_character.h"

namespace ui = engine::ui;

void CharacterNickname::Awake() {
    if (GameScene* gs = GameScene::Instance())
        if (CameraControl* cam = gs->CameraController()) m_Camera = cam->cam;
}

void CharacterNickname::Start() {
    if (!m_Text)
        if (engine::GameObject* canvas = app().Find(kCanvasName)) {
            m_Text = &ui::MakeText(*canvas, "Nickname", "", ui::style::kSmall,
                                   ui::TextAnchor::MiddleCenter);
            m_Text->outline = true;
            m_Text->bold = true;
            m_Text->raycastTarget = false;
            m_Text->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {220, 28};
            m_TextObject = m_Text->gameObject().id();
        }
    Refresh();
}

void CharacterNickname::Refresh() {
    if (!m_Text || !m_Character) return;
    m_Text->text = m_Character->Nickname;
    m_Text->gameObject().SetActive(!m_Character->IsLocal());
}

void CharacterNickname::LateUpdate() {
    if (!m_Camera) return;
    const glm::vec3 to = m_Camera->position() - transform().position();
    // Both components are negated so the label's forward axis points away from the camera: a
    // camera on the label's -Z side gives yaw 0.
    transform().SetEulerAngles({0, glm::degrees(std::atan2(-to.x, -to.z)), 0});
    if (!m_Text || !m_Character || m_Character->IsLocal()) return;
    const auto* cam = m_Camera->gameObject().GetComponent<engine::Camera>();
    auto* rt = m_Text->gameObject().GetComponent<ui::RectTransform>();
    if (!cam || !rt) return;
    const glm::vec3 v = cam->WorldToViewportPoint(transform().position());
    // A point behind the camera can still project to an x and y inside the view, so z is tested
    // first. The 0.1 margin keeps a text until its anchor is a tenth of the view past the edge.
    const bool visible = v.z > 0 && v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f;
    m_Text->gameObject().SetActive(visible);
    // Equal anchors pin the text to a fraction of its parent, so (0.5, 0.5) is the parent's middle
    // at every resolution.
    rt->anchorMin = rt->anchorMax = glm::vec2(v.x, v.y);
    rt->anchoredPosition = {0, 0};
}

void CharacterNickname::OnDestroy() {
    // The HUD may go first when the whole scene unloads: look the text up by id.
    if (m_TextObject != 0)
        if (engine::GameObject* o = app().ObjectById(m_TextObject)) app().Destroy(*o);
    m_Text = nullptr;
}
