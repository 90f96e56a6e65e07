/*
 * Keeps a roster row's state flags and redraws its mark objects from them after every change; a
 * mark object left null is skipped, so a row may lack some of them.
 */
#include "game/meeting/player_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"

void PlayerUI::Setisdead(bool v) {
    m_isdead = v;
    RefreshMarks();
}

void PlayerUI::SetIvoted(bool v) {
    m_ivoted = v;
    RefreshMarks();
}

void PlayerUI::Setreporter(bool v) {
    m_reporter = v;
    RefreshMarks();
}

void PlayerUI::Setisdisconnect(bool v) {
    m_isdisconnect = v;
    RefreshMarks();
}

void PlayerUI::ShowChoice(bool v) {
    if (VoteConfirm) VoteConfirm->gameObject().SetActive(v);
    if (VoteCancel) VoteCancel->gameObject().SetActive(v);
}

void PlayerUI::RefreshMarks() {
    // The dead neither vote nor call meetings.
    if (m_isdead) {
        // The flags themselves are cleared, so reviving the row brings neither mark back.
        m_ivoted = false;
        m_reporter = false;
    }
    if (nowifi) nowifi->SetActive(m_isdisconnect);
    if (deadui) deadui->SetActive(m_isdead);
    if (reportui) reportui->SetActive(m_reporter && !m_isdead);
    if (_Ivoted) _Ivoted->SetActive(m_ivoted);
}
