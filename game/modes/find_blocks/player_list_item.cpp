/*
 * Copies the runner's name and alive state once, so a later change shows only after another
 * Initialize.
 */
#include "game/modes/find_blocks/player_list_item.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "game/modes/find_blocks/base_character.h"

void PlayerListItem::Initialize(BaseCharacter& character) {
    if (m_Nickname) m_Nickname->text = character.Nickname;
    if (m_Killed) m_Killed->SetActive(!character.IsAlive);
}
