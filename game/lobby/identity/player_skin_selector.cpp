/*
 * Builds the colour buttons of the appearance panel and keeps their pressable state in step with
 * the choices in force. CreateButtons fills `buttons` from the palette, and PlayerUpdate or
 * UpdateLocal then decides which of them can be pressed. A press travels from SkinUI to OnClickbut
 * and on to the launcher. Nothing is greyed out on that path, so the panel changes only when one
 * of the two update methods runs next.
 */
#include "game/lobby/identity/player_skin_selector.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "game/lobby/identity/skin_ui.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/color_symbols.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"

// Appends to `buttons` without clearing it, so a second call would add a second set.
void PlayerSkinSelector::CreateButtons() {
    if (!data) data = GameData::data();
    if (!data || !colourTemplate || !_content) {
        engine::log::Error("appearance panel has no game data, button template or container");
        return;
    }
    for (size_t i = 0; i < data->skincolors.size(); ++i) {
        SkinUI* b = colourTemplate(*_content);
        if (!b) continue;
        // SkinUI::Start tints the swatch from `color`, and a press reports `index` to `selector`,
        // so these must be filled in before the button starts.
        b->index = static_cast<int>(i);
        b->color = data->skincolors[i].rgba;
        b->selector = this;
        if (b->symbol) b->symbol->text = ColorSymbols::Symbol(static_cast<int>(i));
        buttons.push_back(b);
    }
    ShowSymbols(ColorSymbols::Enabled(app()));
}

// Outside a room nothing reports taken colours: the panel shows the own choice when it opens.
void PlayerSkinSelector::OnEnable() {
    const net::Client* c = GameNetwork::Client();
    if (!c || !c->InRoom()) UpdateLocal();
    ShowSymbols(ColorSymbols::Enabled(app()));
}

void PlayerSkinSelector::OnClickbut(int b) {
    if (b < 0 || b >= static_cast<int>(buttons.size())) {
        engine::log::Warn("appearance panel: colour {} is not in the palette", b);
        return;
    }
    if (Launcher* l = Launcher::Instance()) l->SetPlayerProperty(b);
}

void PlayerSkinSelector::OnClickavatarbut(int b) {
    if (Launcher* l = Launcher::Instance()) l->SetPlayerAvatarProperty(b);
}

// Avatars are not exclusive between players: only the own one is blocked, whatever the others
// wear. An own index outside the list blocks nothing.
void PlayerSkinSelector::AvatarButtons() {
    for (engine::ui::Button* a : avatars_but)
        if (a) a->interactable = true;
    const int own = GameData::currentAvatar();
    if (own >= 0 && own < static_cast<int>(avatars_but.size()) && avatars_but[static_cast<size_t>(own)])
        avatars_but[static_cast<size_t>(own)]->interactable = false;
}

// Rebuilds the state from nothing: every button is enabled first, so a colour that has been given
// up becomes free again, and then the taken ones are disabled. Duplicates do no harm and indices
// outside the palette are skipped: with 12 buttons, {3, 3, 12, -1} disables button 3 alone.
void PlayerSkinSelector::PlayerUpdate(const std::vector<int>& _colors) {
    selectedcolors = _colors;
    players = app().FindObjectsOfType<LobbyPlayer>();
    if (InLobbyChat* c = chat ? chat : InLobbyChat::main()) c->playerUIs = players;
    AvatarButtons();
    for (SkinUI* b : buttons)
        if (b->but) b->but->interactable = true;
    for (int c : selectedcolors)
        if (c >= 0 && c < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(c)]->but)
            buttons[static_cast<size_t>(c)]->but->interactable = false;
}

void PlayerSkinSelector::UpdateLocal() {
    for (SkinUI* b : buttons)
        if (b->but) b->but->interactable = true;
    const int own = GameData::currentSkin();
    if (own >= 0 && own < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(own)]->but)
        buttons[static_cast<size_t>(own)]->but->interactable = false;
    AvatarButtons();
}

void PlayerSkinSelector::ShowSymbols(bool on) {
    for (SkinUI* b : buttons)
        if (b->symbol) b->symbol->gameObject().SetActive(on);
}
