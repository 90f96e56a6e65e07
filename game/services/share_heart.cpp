#include "game/services/share_heart.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/shell.h"
#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "game/match/game_network.h"
#include "game/services/service_random.h"

void Share_Heart::Start() {
    if (heartButton) heartButton->onClick.AddListener([this] { RateMarket(); });
    if (heart_Count) heart_Count->text = std::to_string(ServiceRandom(app()).Range(1000, 2000));
    if (shareButton) shareButton->onClick.AddListener([this] { ShareText(); });
    if (share_Count) share_Count->text = std::to_string(ServiceRandom(app()).Range(500, 1000));
    if (notice) notice->gameObject().SetActive(false);
}

void Share_Heart::RateMarket() {
    if (storePage.empty()) {
        engine::log::Warn("store page not set (application id or store host missing)");
        return;
    }
    engine::Shell::Of(app()).OpenUrl(storePage);
    engine::log::Info("{}", storePage);
}

std::string Share_Heart::InvitationText() const {
    std::string text = share_msg;
    if (const net::Room* room = GameNetwork::CurrentRoom(); room && !room->name.empty())
        text += "Join my room with the match ID " + room->name + ". ";
    return text + storePage;
}

void Share_Heart::ShareText() {
    if (isProcessing) return;
    isProcessing = true;  // a second press in the same frame finds it set
    StartRoutine(ShareTextInAnroid());
}

engine::Routine Share_Heart::ShareTextInAnroid() {
    isProcessing = true;
    ++m_shares;
    // The desktop has no share sheet: the invitation goes to the clipboard.
    const std::string text = InvitationText();
    const bool ok = engine::Shell::Of(app()).SetClipboard(text);
    engine::log::Info("share ({}): {}", share_subject, ok ? "invitation copied" : "no clipboard");
    if (notice) {
        notice->text = ok ? "Invitation copied to the clipboard" : "Could not reach the clipboard";
        notice->gameObject().SetActive(true);
        if (m_noticeHide) StopRoutine(m_noticeHide);
        engine::ui::Text* n = notice;
        m_noticeHide = Invoke(noticeSeconds, [this, n] {
            m_noticeHide = 0;
            n->gameObject().SetActive(false);
        }, true);
    }
    // A share sheet takes focus away; the share ends once the game has it back (at the earliest
    // on the next frame).
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{[this] { return isFocus; }};
    isProcessing = false;
}
