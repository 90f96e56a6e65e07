/*
 * Builds the two chat cards over the play area and opens and closes them. Build makes one card per
 * channel through Card, which hands the card's line list and badge to the ChatUI and sends typed
 * text to VotingPanel::SendChat, then links the cards so that opening one hides the other. Toggle
 * answers the HUD button, while Update hides a card whose button has gone and clears the badge of
 * an open one.
 */
#include "game/meeting/popup_chat.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/meeting_ui.h"
#include "game/meeting/voting_panel.h"

namespace ui = engine::ui;
using engine::GameObject;

namespace {
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

using MeetingUI::Area;

// One card: the compact list of `chat`, an input and its send button, hung below the buttons.
PopupChat* Card(GameObject& play, GameObject* button, const char* name, const char* title,
                VotingPanel& panel, ChatUI* chat, ui::InputField*& field, bool imposters) {
    // A channel without its button or chat gets no card, and `field` then keeps its old value.
    if (!button || !chat) return nullptr;
    ui::Image& bg = ui::MakePanel(play, name, {1, 1}, {-20, -210}, {480, 400});
    RT(bg.gameObject()).pivot = {1, 1};
    bg.color = {0.04f, 0.07f, 0.13f, 0.92f};
    GameObject& card = bg.gameObject();
    ui::Text& head =
        ui::MakeText(card, "Title", title, ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    Area(head.gameObject(), {0.04f, 0.86f}, {0.96f, 1.0f}, 0);
    head.bold = true;
    ui::ScrollRect& list = ui::MakeScrollList(card, "Lines", {10, 10});
    Area(list.gameObject(), {0.0f, 0.2f}, {1.0f, 0.86f}, 6);
    field = &ui::MakeInputField(card, "Field", "Type a message", MeetingUI::kChatCharacterLimit);
    Area(field->gameObject(), {0.0f, 0.0f}, {0.74f, 0.2f}, 8);
    ui::Button& send = ui::MakeButton(card, "Send", "SEND", {100, 56});
    Area(send.gameObject(), {0.74f, 0.0f}, {1.0f, 0.2f}, 8);
    // `field` refers to the caller's variable, so the listeners below capture this copy of the
    // pointer. They hold `panel` by reference, which means the panel must outlive the card.
    ui::InputField* f = field;
    send.onClick.AddListener([&panel, f, imposters] { panel.SendChat(f, imposters); });
    f->onSubmit.AddListener([&panel, f, imposters](const std::string&) {
        panel.SendChat(f, imposters);
    });
    chat->_context2 = &list.content->gameObject();
    chat->transPanel = &card;
    chat->HaveTransMsg = true;

    // A dot on the button while lines wait unread.
    GameObject& dot = ui::CreateUiObject(play.app(), "NewMessage", button);
    RT(dot).Place({1, 1}, {-8, -8}, {24, 24});
    auto& di = dot.AddComponent<ui::Image>();
    di.shape = ui::ImageShape::Circle;
    di.color = {1.0f, 0.3f, 0.25f, 1};
    // The dot sits on the button's corner and must not catch the clicks meant for the button.
    di.raycastTarget = false;
    dot.SetActive(false);
    chat->newmsg = &dot;

    auto& pc = card.AddComponent<PopupChat>();
    pc.card = &card;
    pc.badge = &dot;
    pc.button = button;
    if (auto* b = button->GetComponent<ui::Button>()) b->onClick.AddListener([&pc] { pc.Toggle(); });
    card.SetActive(false);
    return &pc;
}
}  // namespace

void PopupChat::Toggle() {
    if (!card) return;
    const bool open = !card->activeSelf();
    card->SetActive(open);
    if (open && other) other->SetActive(false);
    // Closing drops the input focus, so typing does not go on into a field that is no longer on
    // view.
    if (!open)
        if (ui::UiSystem* s = ui::UiSystem::Of(app())) s->SetFocus(nullptr);
}

void PopupChat::Update() {
    // The button goes with the right to chat (death, a vent): the card goes with it.
    if (card && button && !button->activeSelf()) {
        card->SetActive(false);
        return;
    }
    // Lines read while the card is open leave no badge behind.
    if (badge && card && card->activeInHierarchy() && badge->activeSelf()) badge->SetActive(false);
}

void PopupChat::Build(VotingPanel& panel, InputManager& hud) {
    if (!hud.Gameplay) return;
    PopupChat* everyone = Card(*hud.Gameplay, hud.popupchatpanel, "PopupChat", "CHAT", panel,
                               panel.chat, panel.field2, false);
    PopupChat* imps = Card(*hud.Gameplay, hud.imposterchat, "PopupImposterChat",
                           "IMPOSTERS ONLY", panel, panel.chatimp, panel.impfield2, true);
    // The link needs both cards; a single card keeps `other` null, which Toggle checks.
    if (everyone && imps) {
        everyone->other = imps->card;
        imps->other = everyone->card;
    }
}
