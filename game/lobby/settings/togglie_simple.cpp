/*
 * Bind gives each button a handler that makes it the only disabled one, then stores its value.
 */
#include "game/lobby/settings/togglie_simple.h"

#include "engine/ui/widgets.h"

void TogglieSimple::EnableAll(engine::ui::Button& chosen) {
    // Every button goes on first, so the chosen one must be switched off last.
    for (engine::ui::Button* b : impbuttons) b->interactable = true;
    chosen.interactable = false;
}

void TogglieSimple::Bind(int first) {
    for (size_t i = 0; i < impbuttons.size(); ++i) {
        engine::ui::Button* b = impbuttons[i];
        b->onClick.RemoveAllListeners();
        const int v = first + static_cast<int>(i);
        b->onClick.AddListener([this, b, v] {
            EnableAll(*b);
            SetImpValue(v);
        });
    }
}
