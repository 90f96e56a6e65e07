#pragma once
// `Share_Heart`: the menu's heart and share buttons with their counters. The
// heart opens the game's store page; share hands the invitation (with the
// room's match ID when the player is in a room, and the store page) to the
// platform. On the desktop the invitation goes to the clipboard and a notice
// says so. One share runs at a time, until the game has focus again.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class Share_Heart : public engine::Component {
public:
    std::string share_subject = "Invite";
    std::string share_msg = "Come and play Deep Station with me! ";
    /// The store page of the game (deployment setting).
    std::string storePage;
    engine::ui::Button* heartButton = nullptr;
    engine::ui::Button* shareButton = nullptr;
    engine::ui::Text* heart_Count = nullptr;
    engine::ui::Text* share_Count = nullptr;
    /// The line that tells where the invitation went.
    engine::ui::Text* notice = nullptr;
    float noticeSeconds = 3;
    bool isFocus = true;
    bool isProcessing = false;

    void ShareText();
    void RateMarket();
    /// The text shared: `share_msg`, the room's match ID when in a room, then the store page.
    std::string InvitationText() const;
    int shares() const { return m_shares; }

    void Start() override;
    void OnApplicationFocus(bool focus) override { isFocus = focus; }

private:
    engine::Routine ShareTextInAnroid();
    int m_shares = 0;
    engine::RoutineId m_noticeHide = 0;
};
