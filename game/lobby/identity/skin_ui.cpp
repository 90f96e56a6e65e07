/*
 * Tints one colour button when it starts and passes each press to the panel as a palette index.
 */
#include "game/lobby/identity/skin_ui.h"

#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "game/lobby/identity/player_skin_selector.h"

void SkinUI::Start() {
    if (image) image->color = color;
    if (but) but->onClick.AddListener([this] { OnClickDone(); });
}

void SkinUI::OnClickDone() {
    if (selector) selector->OnClickbut(index);
}
