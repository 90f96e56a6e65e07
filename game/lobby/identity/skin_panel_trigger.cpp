/*
 * Shows the panel's open button and tints the ring while the own avatar is inside the trigger.
 * Enter, exit, start and disable all end in Show, which is the one place that changes either
 * object.
 */
#include "game/lobby/identity/skin_panel_trigger.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/renderers.h"
#include "net/view/network_view.h"

bool SkinPanelTrigger::IsOwnAvatar(engine::Collider& other) {
    if (other.gameObject().tag() != "Player") return false;
    // The view is looked up through the parents, so the collider may sit on a child of the avatar.
    const net::NetworkView* pv = other.gameObject().GetComponentInParent<net::NetworkView>();
    return pv && pv->IsMine() && !pv->IsRoomObject();
}

void SkinPanelTrigger::OnEnable() {
    if (openbut) m_buttonId = openbut->id();
    if (outline) m_ringId = outline->gameObject().id();
}

void SkinPanelTrigger::Start() { Show(false); }

void SkinPanelTrigger::OnTriggerEnter(engine::Collider& other) {
    if (IsOwnAvatar(other)) Show(true);
}

void SkinPanelTrigger::OnTriggerExit(engine::Collider& other) {
    if (IsOwnAvatar(other)) Show(false);
}

// The hall hides when the room is left: the button must not stay behind.
void SkinPanelTrigger::OnDisable() { Show(false); }

void SkinPanelTrigger::Show(bool inside) {
    // A non-null pointer does not prove that the object still exists, so the id taken in OnEnable
    // is looked up before the pointer is used.
    if (openbut && app().ObjectById(m_buttonId)) openbut->SetActive(inside);
    if (outline && app().ObjectById(m_ringId))
        outline->SetColor(inside ? yellowcolor : whitecolor);
}
