/*
 * Shows one content panel at a time and makes its button non-interactable, so the current tab
 * cannot be clicked again.
 */
#include "game/ui/tool_bar.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"

void ToolBar::Start() {
    ActiveButton(0);
    // Start resets to the first tab each time it runs, but adds the click listeners only once.
    if (m_wired) return;
    m_wired = true;
    // Up to four tabs are wired; a bar with fewer buttons wires only those it has.
    const size_t wired = std::min<size_t>(buts.size(), 4);
    for (size_t i = 0; i < wired; ++i)
        if (buts[i]) buts[i]->onClick.AddListener([this, i] { ActiveButton(static_cast<int>(i)); });
}

void ToolBar::OnEnable() { ActiveButton(0); }

void ToolBar::ActiveButton(int i) {
    for (engine::ui::Button* b : buts)
        if (b) b->interactable = true;
    for (engine::GameObject* o : obj)
        if (o) o->SetActive(false);
    // An index outside either list leaves all panels hidden and all buttons clickable.
    const size_t k = static_cast<size_t>(i);
    if (i < 0 || k >= obj.size() || k >= buts.size()) {
        engine::log::Warn("tool bar '{}': no tab {}", gameObject().name(), i);
        return;
    }
    if (obj[k]) obj[k]->SetActive(true);
    if (buts[k]) buts[k]->interactable = false;
}
