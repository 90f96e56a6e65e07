/*
 * Keeps two placements for each registered rect and applies the set that fits the screen.
 * LateUpdate compares the current orientation with the last applied one, so the work is done only
 * after a turn or an Add.
 */
#include "game/lobby/menu_layout.h"

#include "engine/core/app.h"
#include "engine/scene/camera.h"
#include "engine/scene/screen.h"
#include "engine/ui/rect_transform.h"

void MenuLayout::Add(engine::ui::RectTransform& rect, MenuPlacement portrait,
                     MenuPlacement landscape) {
    // Stores the bare address, so the rect must outlive this component.
    items.push_back({&rect, portrait, landscape});
    // Makes the next LateUpdate place the new rect although the screen has not turned.
    m_applied = false;
}

void MenuLayout::Apply() {
    m_landscape = engine::Screen::Of(app()).landscape();
    m_applied = true;
    for (const Item& i : items) {
        const MenuPlacement& p = m_landscape ? i.landscape : i.portrait;
        i.rect->Place(p.anchor, p.pos, p.size, glm::vec2(0.5f));
    }
    if (preview) preview->rect = m_landscape ? previewLandscape : previewPortrait;
}

void MenuLayout::LateUpdate() {
    if (!m_applied || engine::Screen::Of(app()).landscape() != m_landscape) Apply();
}
