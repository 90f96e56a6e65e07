/*
 * Shows the match settings in force and passes the visibility toggle on to the room. Start gathers
 * the stepper buttons, draws the current values and then applies the toggle as switched on. Later
 * calls redraw the values or switch editing on and off for the master client. Code that sets the
 * toggle does so without notifying, so merely showing a state does not send it to the room.
 */
#include "game/lobby/settings/game_setting_ui.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/settings/incre_decrement.h"
#include "game/match/game_data.h"

namespace {
struct SettingsStatics {
    gameSettingUI* ui = nullptr;
};

// Walks the tree depth first and includes `o` itself.
void CollectButtons(engine::GameObject& o, std::vector<engine::ui::Button*>& out) {
    if (auto* b = o.GetComponent<engine::ui::Button>()) out.push_back(b);
    for (engine::GameObject* c : o.children()) CollectButtons(*c, out);
}
}  // namespace

gameSettingUI*& gameSettingUI::ui() { return engine::App::Current().Statics<SettingsStatics>().ui; }

void gameSettingUI::Awake() { ui() = this; }

void gameSettingUI::OnDestroy() {
    // Cleared only if it still points here, so a panel that has since taken the slot keeps it.
    if (ui() == this) ui() = nullptr;
}

void gameSettingUI::Start() {
    buts.clear();
    if (parent) CollectButtons(*parent, buts);
    OnClientValueChange(false);
    // Must follow OnClientValueChange(false), which switches the toggle off, and precede Setbut,
    // which reads it. The result is a panel that starts out listed.
    if (toggle) toggle->SetIsOnWithoutNotify(true);
    Setbut();
}

void gameSettingUI::OnClientValueChange(bool v) {
    if (const GameSetting* s = GameData::setting()) {
        // The order must match `values`, which is filled by index. Without a settings record the
        // steppers keep what they show.
        const float shown[6] = {s->speedmultiple,     s->DisscussionTime, s->VotingTime,
                                s->EmergencyCooldown, s->KillCoolDown,    s->SabotageCooldown};
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i]) values[i]->SetValue(shown[i]);
    }
    if (toggle) toggle->SetIsOnWithoutNotify(v);
    if (on && toggle) on->SetActive(toggle->isOn());
}

void gameSettingUI::OnChangeServer(bool ismaster) {
    for (engine::ui::Button* b : buts) b->gameObject().SetActive(ismaster);
    if (toggle) toggle->interactable = ismaster;
}

void gameSettingUI::SetVisibilityToggleActive(bool isActive) {
    if (visibiltyParent) visibiltyParent->SetActive(isActive);
}

void gameSettingUI::Setbut() {
    // A missing toggle counts as not visible.
    const bool visible = toggle && toggle->isOn();
    if (Launcher* l = Launcher::Instance()) l->RoomVisible(visible);
    if (on) on->SetActive(visible);
}
