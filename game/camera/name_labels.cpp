/*
 * Each late tick visits the characters, reuses or creates a label for those with a body, decides
 * whether the local player may see it and places it in canvas units. Labels move from m_labels
 * into a local map as their characters are met, so what stays behind belongs to characters no
 * longer found and is destroyed. The ring is created once, on the first tick with a camera, and
 * follows the local player's feet.
 */
#include "game/camera/name_labels.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_control.h"
#include "game/camera/shadow_caster.h"
#include "game/map/layers.h"
#include "game/match/color_symbols.h"
#include "game/player/name_look_at.h"
#include "game/player/player_controller.h"

namespace ui = engine::ui;

namespace {
ui::RectTransform& RT(engine::GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }
constexpr glm::vec4 kOwnRing{1.0f, 0.85f, 0.25f, 1};
}  // namespace

// Null until a late tick has met the character. The pointer must not be kept, since the label is
// destroyed when its character goes.
ui::Text* NameLabels::LabelOf(std::uint64_t id) const {
    auto it = m_labels.find(id);
    return it == m_labels.end() ? nullptr : it->second.text;
}

void NameLabels::LateUpdate() {
    engine::App& a = app();
    if (!camera) camera = engine::Camera::MainOf(a);
    if (!camera) return;
    if (!m_ring) {
        engine::GameObject& o = ui::CreateUiObject(a, "OwnRing", &gameObject());
        RT(o).Place({0, 0}, {0, 0}, {96, 40}, {0.5f, 0.5f});
        m_ring = &o.AddComponent<ui::Image>();
        m_ring->shape = ui::ImageShape::Circle;
        m_ring->color = glm::vec4(glm::vec3(kOwnRing), 0.15f);
        m_ring->outlineColor = kOwnRing;
        m_ring->outlineWidth = 4;
        m_ring->raycastTarget = false;
        // Stays hidden until the loop finds the local player's character.
        o.SetActive(false);
    }
    const ui::Canvas* canvas = gameObject().GetComponentInParent<ui::Canvas>();
    // Screen pixels are divided by this to get canvas units; falling back to 1 avoids dividing by
    // zero.
    const float sf = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    PlayerController* me = PlayerController::manager();
    const bool topDown = rig && rig->Cam_mode() == CamMode::TopDown;
    const ShadowCaster* sc = me ? me->shadowxcaster : nullptr;
    // The zero fallback is never measured from, because the vision test below also requires sc.
    const glm::vec3 eye =
        sc ? sc->transform().position() + glm::vec3(0, sc->castHeight, 0) : glm::vec3(0);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(a);
    const engine::LayerMask sight = Layers::CameraMask;

    std::map<std::uint64_t, Label> kept;
    for (PlayerController* pc : a.FindObjectsOfType<PlayerController>()) {
        // A character that loses its body is not carried over, so its old label is destroyed below
        // and a new one is made if the body returns.
        if (!pc->MainBody) continue;
        const std::uint64_t id = pc->gameObject().id();
        Label label;
        if (auto it = m_labels.find(id); it != m_labels.end()) {
            label = it->second;
            // Removing the entry keeps the clean-up loop from destroying a label that is still in
            // use.
            m_labels.erase(it);
        } else {
            label.text = &ui::MakeText(gameObject(), "Name " + pc->_name, pc->_name,
                                       ui::style::kSmall, ui::TextAnchor::MiddleCenter);
            label.text->bold = true;
            label.text->outline = true;
            label.text->raycastTarget = false;
            RT(label.text->gameObject()).Place({0, 0}, {0, 0}, {220, 30}, {0.5f, 0});
            if (engine::GameObject* n = pc->MainBody ? pc->MainBody->Find("Name") : nullptr)
                if (auto* look = n->GetComponent<NameLookAt>()) look->playerName = label.text;
        }
        kept.emplace(id, label);
        ui::Text& t = *label.text;
        const bool own = pc == me;
        // The colour's symbol leads the name while the colour-blind aid is on.
        const std::string shownName = ColorSymbols::Mark(a, pc->currentskin, pc->_name);
        // Compared on every tick, so switching the colour-blind aid or changing the skin shows at
        // once, while an unchanged text is not rewritten.
        if (t.text != shownName) t.text = shownName;
        t.color = own ? ui::style::kAccent : ui::style::kText;

        const glm::vec3 feet = pc->MainBody->transform().position();
        // Over the head: the character's own name anchor when it has one.
        engine::GameObject* anchor = pc->MainBody->Find("Name");
        // Without an anchor, feet at height 0 put the label at 2.05 with the default headroom.
        const glm::vec3 head =
            anchor ? anchor->transform().position() : feet + glm::vec3(0, headroom, 0);
        const glm::vec3 s = camera->WorldToScreenPoint(head);
        // A point behind the camera also projects to screen coordinates, so depth has to be
        // checked first.
        bool shown = s.z > 0;
        // The dead are seen only by the dead, and a body's name would give the body away.
        if (shown && !pc->ImAlive())
            shown = pc->m_state == State::Ghost && me && !me->ImAlive();
        // The player's own name skips the sight tests and so shows through walls. With no local
        // player there is no viewpoint to judge from, and they are skipped too.
        if (shown && !own && me) {
            if (topDown && sc) {
                // Seen from above a name outside the vision shape would give its owner away.
                const glm::vec3 at = feet + glm::vec3(0, sc->castHeight, 0);
                // The distance test comes first and spares the ray: with a Radius of 5, a
                // character 6 away is hidden without a cast. Both ends are raised by castHeight,
                // so low geometry beneath the line does not hide a name.
                shown = glm::distance(at, eye) < sc->Radius &&
                        !physics.Linecast(eye, at, sight, engine::TriggerQuery::Ignore);
            } else {
                // In free-look a name behind a wall stays hidden like its owner.
                shown = !physics.Linecast(camera->transform().position(), head,
                                          rig ? rig->layers : sight, engine::TriggerQuery::Ignore);
            }
        }
        t.gameObject().SetActive(shown);
        // At scale 2, a screen point of (800, 600) becomes (400, 300). A hidden label keeps its
        // old place until shown again.
        if (shown) RT(t.gameObject()).anchoredPosition = glm::vec2(s) / sf;
        if (own && m_ring) {
            const glm::vec3 f = camera->WorldToScreenPoint(feet + glm::vec3(0, 0.05f, 0));
            m_ring->gameObject().SetActive(f.z > 0 && pc->ImAlive());
            RT(m_ring->gameObject()).anchoredPosition = glm::vec2(f) / sf;
        }
    }
    // Labels of characters that went (left the room) go with them.
    for (auto& [id, label] : m_labels)
        if (label.text) a.Destroy(label.text->gameObject());
    m_labels = std::move(kept);
    // Without a local player the loop never reaches the ring, which would otherwise stay at its
    // last place.
    if (!me && m_ring) m_ring->gameObject().SetActive(false);
}
