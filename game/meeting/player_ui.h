#pragma once
// One row of the meeting roster: who the participant is, the marks (voted,
// dead, reporter, no connection), the confirm/cancel pair of a choice and the
// icons of whoever voted for the row. Every flag setter refreshes the marks.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class PlayerUI : public engine::Component {
public:
    std::string _name;
    int colorindex = 0;
    int avatarindex = 0;
    bool imposter = false;
    bool AI = false;
    bool disconnectCompletely = false;
    bool voteagainst = false;
    /// Disconnection countdown in seconds.
    float timer = 0;
    static constexpr float kDisconnectSeconds = 20;

    engine::ui::Button* but = nullptr;
    engine::ui::Button* VoteConfirm = nullptr;
    engine::ui::Button* VoteCancel = nullptr;
    std::vector<engine::GameObject*> voterui;
    /// Where the voter icons go.
    engine::GameObject* votercontent = nullptr;
    engine::GameObject* _Ivoted = nullptr;
    engine::GameObject* deadui = nullptr;
    engine::GameObject* reportui = nullptr;
    engine::GameObject* nowifi = nullptr;
    engine::ui::Text* nametxt = nullptr;
    engine::ui::Image* colorui = nullptr;

    bool isdead() const { return m_isdead; }
    void Setisdead(bool v);
    bool Ivoted() const { return m_ivoted; }
    void SetIvoted(bool v);
    bool reporter() const { return m_reporter; }
    void Setreporter(bool v);
    bool isdisconnect() const { return m_isdisconnect; }
    void Setisdisconnect(bool v);

    /// Shows or hides the confirm/cancel pair.
    void ShowChoice(bool v);
    void RefreshMarks();

private:
    bool m_isdead = false;
    bool m_ivoted = false;
    bool m_reporter = false;
    bool m_isdisconnect = false;
};
