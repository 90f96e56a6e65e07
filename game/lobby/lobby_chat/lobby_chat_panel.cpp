// The lobby chat's screen pieces, built on the hall's screen layer so they
// show only in a room: the Chat button with its badge, the chat panel (in the
// room page's place), the compact bubbles over the hall with a quick line to
// type in, and the notification strip.

#include "game/lobby/lobby_chat/lobby_chat_panel.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_chat/network_notification.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/lobby/lobby_players/lobby_screen.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/meeting/meeting_ui.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }
using MeetingUI::Area;

/// Characters a lobby chat box keeps.
constexpr int kLineLimit = 100;

// The chat panel and the kick list take the room page's place: one of them at a time.
void OpenExclusive(GameObject& panel, Launcher& l) {
    const bool open = !panel.activeSelf();
    panel.SetActive(open);
    if (open && l.playerlistPanel && l.playerlistPanel != &panel)
        l.playerlistPanel->SetActive(false);
    if (!open)
        if (ui::UiSystem* s = ui::UiSystem::Of(panel.app())) s->SetFocus(nullptr);
}
}  // namespace

namespace LobbyChatPanel {

GameObject& Build(MenuBuild& b) {
    LobbyArea* area = b.launcher.Lobby ? b.launcher.Lobby->GetComponent<LobbyArea>() : nullptr;
    GameObject& hud = area && area->hud ? *area->hud : b.canvas;
    MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true);
    GameObject& root = ui::CreateUiObject(b.app, "LobbyChat", &hud);
    RT(root).Stretch();
    auto& chat = root.AddComponent<InLobbyChat>();
    chat.data = &b.data;

    // Compact bubbles over the hall, the newest at the bottom.
    GameObject& compact = ui::CreateUiObject(b.app, "LobbyChatCompact", &root);
    auto& stack = compact.AddComponent<ui::VerticalLayoutGroup>();
    stack.spacing = 6;
    chat._content2 = &compact;
    if (layout)
        layout->Add(RT(compact), {{0, 1}, {250, -230}, {460, 300}},
                    {{0, 1}, {260, -200}, {480, 300}});

    // The quick line under the hall.
    GameObject& quick = ui::CreateUiObject(b.app, "LobbyQuickChat", &root);
    ui::InputField& f2 = ui::MakeInputField(quick, "LobbyChatField2", "Say something", kLineLimit);
    Area(f2.gameObject(), {0, 0}, {0.76f, 1}, 2);
    ui::Button& s2 = ui::MakeButton(quick, "LobbyChatSend2", "Send", {100, 56});
    Area(s2.gameObject(), {0.76f, 0}, {1, 1}, 2);
    chat.field2 = &f2;
    chat.sendmsg2 = &s2;
    if (layout)
        layout->Add(RT(quick), {{0, 0}, {470, 620}, {440, 60}}, {{0, 0}, {560, 44}, {500, 60}});

    // The chat panel.
    ui::Image& card = ui::MakePanel(root, "LobbyChatPanel", {1, 0.5f}, {0, 0}, {452, 632});
    GameObject& panel = card.gameObject();
    card.color.a = 0.97f;  // in the room page's place: the page must not show through
    ui::Text& head =
        ui::MakeText(panel, "Heading", "Chat", ui::style::kMedium, ui::TextAnchor::MiddleLeft);
    head.bold = true;
    Area(head.gameObject(), {0.05f, 0.9f}, {0.8f, 1.0f});
    ui::Button& close = ui::MakeButton(panel, "LobbyChatClose", "X", {56, 48}, ui::style::kTrack);
    RT(close.gameObject()).Place({1, 1}, {-40, -34}, {56, 48});
    ui::ScrollRect& list = ui::MakeScrollList(panel, "LobbyChatList", {10, 10});
    Area(list.gameObject(), {0, 0.13f}, {1, 0.9f}, 8);
    chat._content = &list.content->gameObject();
    chat.bar = list.verticalScrollbar;
    ui::InputField& f = ui::MakeInputField(panel, "LobbyChatField", "Type a message", kLineLimit);
    Area(f.gameObject(), {0, 0}, {0.74f, 0.13f}, 8);
    ui::Button& send = ui::MakeButton(panel, "LobbyChatSend", "Send", {100, 56});
    Area(send.gameObject(), {0.74f, 0}, {1, 0.13f}, 8);
    chat.field = &f;
    chat.sendmsg = &send;
    chat._panel = &panel;
    panel.SetActive(false);
    if (layout) layout->Add(RT(panel), LobbyScreen::kSidePortrait, LobbyScreen::kSideLandscape);

    chat.othersTemplate = [](GameObject& l) { return MeetingUI::MakeBubble(l, false, false); };
    chat.ownTemplate = [](GameObject& l) { return MeetingUI::MakeBubble(l, true, false); };
    chat.compactTemplate = [](GameObject& l) { return MeetingUI::MakeBubble(l, false, true); };

    // The Chat button beside Players, with a dot and a chime for unread lines.
    ui::Button& open = ui::MakeButton(root, "LobbyChatButton", "Chat", {150, 56}, ui::style::kTrack);
    RT(open.gameObject()).Place({1, 1}, {-280, -40}, {150, 56}, {0.5f, 0.5f});
    GameObject& dot = ui::CreateUiObject(b.app, "LobbyChatBadge", &open.gameObject());
    RT(dot).Place({1, 1}, {-6, -6}, {22, 22});
    auto& di = dot.AddComponent<ui::Image>();
    di.shape = ui::ImageShape::Circle;
    di.color = {1.0f, 0.3f, 0.25f, 1};
    di.raycastTarget = false;
    auto& chime = dot.AddComponent<engine::AudioSource>();
    chime.clip = engine::synth::Success();
    chime.volume = 0.5f;
    dot.SetActive(false);
    chat.newmsg = &dot;
    Launcher* l = &b.launcher;
    InLobbyChat* c = &chat;
    open.onClick.AddListener([&panel, l, c] {
        OpenExclusive(panel, *l);
        c->DisableNewMsg();
    });
    close.onClick.AddListener([&panel, l] { OpenExclusive(panel, *l); });
    if (b.launcher.BanButton)
        if (auto* ban = b.launcher.BanButton->GetComponent<ui::Button>())
            ban->onClick.AddListener([&panel] { panel.SetActive(false); });
    return root;
}

GameObject& BuildNotifications(MenuBuild& b) {
    GameObject& strip = ui::CreateUiObject(b.app, "NetworkNotification", &b.canvas);
    RT(strip).Place({0.5f, 1}, {0, -130}, {520, 200}, {0.5f, 1});
    auto& stack = strip.AddComponent<ui::VerticalLayoutGroup>();
    stack.spacing = 6;
    auto& n = strip.AddComponent<NetworkNotification>();
    n.rect = &strip;
    n.msg = [](GameObject& rect) -> ui::Text* {
        ui::Image& bg = ui::MakePanel(rect, "Notice", {0.5f, 1}, {0, 0}, {520, 48});
        bg.color = {0.08f, 0.12f, 0.2f, 0.92f};
        bg.raycastTarget = false;
        ui::Text& t = ui::MakeText(bg.gameObject(), "Text", "", ui::style::kSmall,
                                   ui::TextAnchor::MiddleCenter);
        RT(t.gameObject()).Stretch(12, 12, 0, 0);
        t.raycastTarget = false;
        return &t;
    };
    return strip;
}

}  // namespace LobbyChatPanel
