/*
 * Turns the match result into one visible panel and handles the two ways back into play. Awake
 * hides all panels and subscribes to OnGameFinished, whose handler shows the matching one. AddTime
 * and Revive hide the panels again and hand over to FindBlocksGameManager.
 */
#include "game/modes/find_blocks/ui_finish_window.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/services/monetization_manager.h"

using GameFinish = FindBlocksGameManager::GameFinish;

void UIFinishWindow::Awake() {
    m_RectTransform = gameObject().GetComponent<engine::ui::RectTransform>();
    if (m_RectTransform) m_RectTransform->anchoredPosition = {0, 0};
    HideAll();
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance())
        m_FinishedSub = gm->OnGameFinished.Subscribe([this](GameFinish f) {
            HideAll();
            // Time up, death and win have panels of their own; any other result shows
            // m_LoseWindow. An unassigned panel leaves the screen with none.
            engine::GameObject* show = f == GameFinish::TimeUp  ? m_TimeUpWindow
                                       : f == GameFinish::Death ? m_DeathWindow
                                       : f == GameFinish::Win   ? m_WinWindow
                                                                : m_LoseWindow;
            if (show) show->SetActive(true);
        });
}

// An id of 0 means Awake found no manager to subscribe to, so there is nothing to undo.
void UIFinishWindow::OnDestroy() {
    if (m_FinishedSub && !FindBlocksGameManager::ApplicationIsQuitting())
        if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance())
            gm->OnGameFinished.Unsubscribe(m_FinishedSub);
    m_FinishedSub = 0;
}

void UIFinishWindow::HideAll() {
    for (engine::GameObject* p : {m_WinWindow, m_DeathWindow, m_TimeUpWindow, m_LoseWindow})
        if (p) p->SetActive(false);
}

engine::GameObject* UIFinishWindow::Shown() const {
    for (engine::GameObject* p : {m_WinWindow, m_DeathWindow, m_TimeUpWindow, m_LoseWindow})
        if (p && p->activeSelf()) return p;
    return nullptr;
}

void UIFinishWindow::AddTime() {
    // Hiding comes before the manager call, so a panel shown by a finish raised during that call
    // would stay up. The interstitial is requested last and its outcome does not decide whether
    // the time is added.
    HideAll();
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance()) gm->ReviveTime();
    if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}

// Follows the same order as AddTime, but brings the player back through RevivePlayer.
void UIFinishWindow::Revive() {
    HideAll();
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance()) gm->RevivePlayer();
    if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}
