/*
 * Sends and shows the chat lines of the room lobby. Two input boxes share one path: a button press
 * or a submit reaches Send, which passes the nickname and text as a remote call on the view of
 * each avatar that is not a bot. NewMSg takes a line to show, finds the sender's colour among the
 * avatars, hands it to ShowLine with both content panels and starts a delayed scroll. Both paths
 * refill playerUIs, so its contents can change during a send.
 */
#include "game/lobby/lobby_chat/in_lobby_chat.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/game_network.h"
#include "net/view/network_view.h"

namespace {
constexpr float kScrollDelay = 0.2f;
}

InLobbyChat* InLobbyChat::main() {
    return engine::App::Current().FindObjectOfType<InLobbyChat>(true);
}

void InLobbyChat::Start() {
    if (sendmsg) sendmsg->onClick.AddListener([this] { SendTxt(); });
    if (sendmsg2) sendmsg2->onClick.AddListener([this] { SendTxt2(); });
    if (field) field->onSubmit.AddListener([this](const std::string&) { SendTxt(); });
    if (field2) field2->onSubmit.AddListener([this](const std::string&) { SendTxt2(); });
}

void InLobbyChat::RefreshPlayers() { playerUIs = app().FindObjectsOfType<LobbyPlayer>(); }

void InLobbyChat::SendTxt() { Send(field); }
void InLobbyChat::SendTxt2() { Send(field2); }

void InLobbyChat::Send(engine::ui::InputField* box) {
    if (!box || box->text().empty()) return;
    net::Client* c = GameNetwork::Client();
    if (!c || !c->InRoom()) {
        engine::log::Warn("lobby chat: not in a room; line not sent");
        return;
    }
    RefreshPlayers();
    // The text is taken into args before the box is cleared below.
    const std::vector<net::Value> args{net::Value(c->Nickname()), net::Value(box->text())};
    // A copy: the own avatar's call runs at once and shows the line, which refreshes the list.
    const std::vector<LobbyPlayer*> avatars = playerUIs;
    for (LobbyPlayer* p : avatars)
        if (!p->IsBot() && p->pv) p->pv->Rpc("SendMsg", net::RpcTarget::All, args);
    box->SetText("");
    if (engine::ui::UiSystem* s = engine::ui::UiSystem::Of(app())) s->SetFocus(box);
}

void InLobbyChat::NewMSg(const std::string& _name, const std::string& msg) {
    net::Client* c = GameNetwork::Client();
    // Sender and colour are both matched by nickname, so players who share a name are not told
    // apart: the line counts as own for each of them, and the last matching avatar gives the
    // colour.
    const bool own = c && _name == c->Nickname();
    RefreshPlayers();
    // A sender whose avatar has gone keeps the template's colour.
    int colour = -1;
    for (const LobbyPlayer* p : playerUIs)
        if (p->Playername == _name) colour = p->currentskin();
    ShowLine(_name, msg, own, colour, _content, _content2);
    // Only the newest few compact bubbles stay over the hall.
    if (_content2) {
        const auto& kids = _content2->children();
        const int n = static_cast<int>(kids.size());
        // With 7 lines and compactShown at 3, indexes 4 to 6 stay active. Older lines are hidden,
        // not destroyed, and the layout is arranged afterwards to close the gaps.
        for (int i = 0; i < n; ++i) kids[static_cast<size_t>(i)]->SetActive(i >= n - compactShown);
        if (auto* v = _content2->GetComponent<engine::ui::VerticalLayoutGroup>()) v->Arrange();
    }
    StartRoutine(DelayPut());
}

engine::Routine InLobbyChat::DelayPut() {
    co_await engine::WaitSeconds{kScrollDelay};
    if (bar) bar->SetValue(-1);
}
