#pragma once
// The room lobby's chat: a typed line goes out as one "SendMsg" RPC per human
// avatar in the room, and each client shows it when the copy on its own
// avatar arrives, so every human sees each line exactly once. Lines are
// filtered, coloured by the sender's avatar, shown as a bubble in the chat
// panel and as a compact bubble over the hall, with a badge while the panel
// is closed.

#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/meeting/chat_ui.h"

namespace engine::ui {
class Button;
class InputField;
class Scrollbar;
}  // namespace engine::ui
class LobbyPlayer;

class InLobbyChat : public ChatView {
public:
    engine::ui::InputField* field = nullptr;
    engine::ui::InputField* field2 = nullptr;
    engine::ui::Button* sendmsg = nullptr;
    engine::ui::Button* sendmsg2 = nullptr;
    engine::GameObject* _content = nullptr;
    engine::GameObject* _content2 = nullptr;
    /// Every lobby avatar (humans and bots) at the last refresh.
    std::vector<LobbyPlayer*> playerUIs;
    engine::ui::Scrollbar* bar = nullptr;
    /// Compact bubbles kept on screen over the hall; older ones stay in the list, hidden.
    int compactShown = 4;

    /// The chat of the App being updated, or null outside the menu.
    static InLobbyChat* main();

    void SendTxt();
    void SendTxt2();
    void NewMSg(const std::string& _name, const std::string& msg);
    /// Takes the avatars now in the scene: a leaver's avatar is gone from the list at once.
    void RefreshPlayers();

    void Start() override;

private:
    void Send(engine::ui::InputField* box);
    engine::Routine DelayPut();
};
