/*
 * Keeps the choices of the two room-creation panels consistent with their buttons. In the
 * 10-player panel an imposter press sets the count, then Disablebut greys out player counts that
 * are too small, lifts the chosen one if needed and presses its button by code. The 30-player
 * panel sends both arrows and its own set-up through one clamped step. Both Setup methods need
 * their widget pointers assigned first.
 */
#include "game/lobby/rooms/toggle_ui.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"

namespace ui = engine::ui;

// The saved name wins whenever the key exists, even if the stored text is empty.
std::string OfferedLobbyName(const std::string& defaultlobbyname) {
    const engine::Prefs& p = engine::App::Current().prefs();
    return p.HasKey("defaultlobby") ? p.GetString("defaultlobby") : defaultlobbyname;
}

void ToggleUI::Setup() {
    // Button i of a row stands for `first + i`; a press sets the value, then shows it pressed.
    auto bind = [this](std::vector<ui::Button*>& row, int first, void (ToggleUI::*set)(int),
                       void (ToggleUI::*look)(ui::Button&)) {
        for (size_t i = 0; i < row.size(); ++i) {
            ui::Button* b = row[i];
            const int count = first + static_cast<int>(i);
            // Clearing first lets Setup run again without stacking handlers. It also drops
            // listeners that others added earlier, so those must be added after Setup.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this, set, count] { (this->*set)(count); });
            b->onClick.AddListener([this, look, b] { (this->*look)(*b); });
        }
    };
    bind(impbuttons, 1, &ToggleUI::SetImpValue, &ToggleUI::EnableAllImp);
    bind(playerbuttons, 4, &ToggleUI::SetPlayerValue, &ToggleUI::EnableAllPlayer);
    if (field) field->SetTextWithoutNotify(OfferedLobbyName(defaultlobbyname));
    // The designer's starting values, shown pressed.
    const size_t imp = static_cast<size_t>(std::clamp(Impvalue, 1, 3) - 1);
    // Only the look is applied here, since Impvalue already holds the count. Disablebut then
    // brings the player row in line.
    if (imp < impbuttons.size()) EnableAllImp(*impbuttons[imp]);
    Disablebut();
}

void ToggleUI::SetImpValue(int j) {
    Impvalue = j;
    Disablebut();
}

// The chosen button is the one that cannot be pressed, so everything else in the row is released
// first.
void ToggleUI::EnableAllImp(ui::Button& b) {
    for (ui::Button* x : impbuttons) x->interactable = true;
    b.interactable = false;
}

void ToggleUI::EnableAllPlayer(ui::Button& b) {
    for (ui::Button* x : playerbuttons) x->interactable = true;
    b.interactable = false;
}

// Gives an index, not a player count: 0, 3 and 5 are MinPlayers' 4, 7 and 9 less the 4 of the
// first button. The two methods must change together.
int ToggleUI::imp_playerV() const { return Impvalue == 1 ? 0 : Impvalue == 2 ? 3 : 5; }

int ToggleUI::MinPlayers(int imp) { return imp == 1 ? 4 : imp == 2 ? 7 : 9; }

void ToggleUI::Disablebut() {
    const int t = imp_playerV();
    for (size_t k = 0; k < playerbuttons.size(); ++k) {
        ui::Button* b = playerbuttons[k];
        const bool allowed = static_cast<int>(k) >= t;
        // The button keeps its own tint; only its opacity says whether the count is allowed.
        if (b->targetGraphic) b->targetGraphic->color.a = allowed ? 1.0f : 0.0f;
        if (auto* label = b->gameObject().GetComponentInChildren<ui::Text>(true))
            label->color.a = allowed ? 1.0f : 0.5f;
        // Uses SetEnabled and not `interactable`, because the press below runs EnableAllPlayer,
        // which sets `interactable` on the whole row again.
        b->SetEnabled(allowed);
    }
    // The count is raised but never lowered. With 3 imposters and 7 players it becomes 9, and
    // index 5 is pressed; going back to 1 imposter keeps the 9.
    Playervalue = std::max(Playervalue, MinPlayers(Impvalue));
    const size_t chosen = static_cast<size_t>(Playervalue - 4);
    if (chosen < playerbuttons.size()) playerbuttons[chosen]->onClick.Invoke();
}

void ToggleUI30::Setup() {
    if (field) field->SetTextWithoutNotify(OfferedLobbyName(defaultlobbyname));
    if (previous) {
        previous->onClick.RemoveAllListeners();
        previous->onClick.AddListener([this] { SetImpValue(-1); });
    }
    if (next) {
        next->onClick.RemoveAllListeners();
        next->onClick.AddListener([this] { SetImpValue(+1); });
    }
    // A step of zero changes nothing within the range, but it clamps the starting value and draws
    // the labels and arrows.
    SetImpValue(0);
}

void ToggleUI30::SetImpValue(int delta) {
    Impvalue = std::clamp(Impvalue + delta, min, max);
    if (ImpCount) ImpCount->text = std::to_string(Impvalue);
    if (PlayerCount) PlayerCount->text = std::to_string(Playervalue);
    // An arrow disappears at its end of the range: at 1 only ">" is left, at 29 only "<".
    if (previous) previous->gameObject().SetActive(min < Impvalue);
    if (next) next->gameObject().SetActive(Impvalue < max);
}
