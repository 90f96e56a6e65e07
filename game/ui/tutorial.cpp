/*
 * Turns the pages of a panel by sliding the old one out and the new one in. Page requests end in
 * setCurrentPage, which records the old and new index and raises pageChanged; the subscription
 * made in Start then runs AnimatePage, so nothing slides before Start.
 */
#include "game/ui/tutorial.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

namespace ui = engine::ui;

void Tutorial::Start() {
    for (engine::GameObject* b : tutBut)
        if (auto* rt = b ? b->GetComponent<ui::RectTransform>() : nullptr) rt->scale = glm::vec2(1);
    for (engine::GameObject* p : Pages)
        if (p) p->SetActive(false);
    if (!Pages.empty() && Pages[0]) Pages[0]->SetActive(true);
    pageChanged.Subscribe([this](int n) { AnimatePage(n); });
    // Both indices start at 0, so this normally sets only the controls and indicators and slides
    // nothing.
    AnimatePage(0);
}

void Tutorial::setCurrentPage(int page) {
    if (page == _page) return;
    // Both indices must be stored before the event, because AnimatePage reads _previouspage to
    // find the outgoing page and the direction.
    _previouspage = _page;
    _page = page;
    pageChanged.Invoke(page);
}

void Tutorial::OpenPage(int _cur) {
    // std::clamp needs low <= high, which an empty list (0 to -1) would break. With 3 pages,
    // asking for 3 gives 2, and asking for the current page does nothing.
    if (Pages.empty()) return;
    setCurrentPage(std::clamp(_cur, 0, static_cast<int>(Pages.size()) - 1));
}

void Tutorial::NextPage() { OpenPage(_page + 1); }
void Tutorial::PreviousPage() { OpenPage(_page - 1); }

void Tutorial::AnimatePage(int _cur) {
    const int last = static_cast<int>(Pages.size()) - 1;
    if (next) next->SetActive(_cur < last);
    if (previous) previous->SetActive(_cur > 0);
    for (size_t i = 0; i < tutBut.size(); ++i)
        if (auto* rt = tutBut[i] ? tutBut[i]->GetComponent<ui::RectTransform>() : nullptr)
            rt->scale = glm::vec2(static_cast<int>(i) == _cur ? but_Scale : 1.0f);
    if (_cur == _previouspage) return;
    pagedirectionfwd = _previouspage < _cur;
    auto at = [this](int i) -> engine::GameObject* {
        return i >= 0 && i < static_cast<int>(Pages.size()) ? Pages[static_cast<size_t>(i)] : nullptr;
    };
    if (engine::GameObject* out = at(_previouspage)) moveOutImg(*out);
    if (engine::GameObject* in = at(_cur)) moveInImg(*in);
}

void Tutorial::moveOutImg(engine::GameObject& page) {
    if (auto* rt = page.GetComponent<ui::RectTransform>())
        MoveUI(*rt, pagedirectionfwd ? OutPos : InPos, easeOut, false);
}

void Tutorial::moveInImg(engine::GameObject& page) {
    if (auto* rt = page.GetComponent<ui::RectTransform>()) {
        // Going forward a page enters from InPos (900) while the old one leaves to OutPos (-900);
        // going back swaps the two sides.
        rt->anchoredPosition = pagedirectionfwd ? InPos : OutPos;
        MoveUI(*rt, CenterPos, easeIn, true);
    }
}

void Tutorial::MoveUI(ui::RectTransform& rect, glm::vec2 position, engine::Ease ease, bool v) {
    // Kill finds the slide through the SetTarget below. Without it, the unfinished slide-out of a
    // page that is reopened would still complete and hide it.
    engine::GameObject& page = rect.gameObject();
    // A page turned again before its slide ended: the newer slide decides where it ends up.
    engine::tween::Kill(page);
    if (v) page.SetActive(true);
    ui::RectTransform* rt = &rect;
    engine::GameObject* p = &page;
    engine::tween::To<glm::vec2>([rt] { return rt->anchoredPosition; },
                                 [rt](const glm::vec2& a) { rt->anchoredPosition = a; }, position,
                                 moveTime)
        .SetEase(ease)
        .SetUnscaledTime()
        .SetTarget(page)
        .OnComplete([p, v] { p->SetActive(v); });
}
