/*
 * Builds the meeting screen in code: a canvas with a roster card and two chat cards. Build creates
 * the fixed widgets, stores pointers to them in VotingPanel, and gives it template functions that
 * make rows and voter icons on demand. Those templates place an item by the number of children
 * already in its container, so creation order fixes position. Clicks return to the panel through
 * listeners that hold a reference to it, so it must outlive the buttons. MeetingLayout divides the
 * space between roster and chats when enabled and when the orientation changes.
 */
#include "game/meeting/meeting_ui.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/match/game_data.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/services/adaptive_manager.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

using MeetingUI::Area;

GameObject& Box(GameObject& parent, const char* name) {
    return engine::ui::CreateUiObject(parent.app(), name, &parent);
}

ui::Text& Mark(GameObject& row, const char* name, const char* label, glm::vec4 colour,
               glm::vec2 min, glm::vec2 max, float size) {
    ui::Text& t = ui::MakeText(row, name, label, size, ui::TextAnchor::MiddleCenter);
    Area(t.gameObject(), min, max);
    t.color = colour;
    // Marks start hidden, so a fresh row shows no vote, death, reporter or connection state.
    t.gameObject().SetActive(false);
    return t;
}

// One roster row; `columns` x `lines` grid cells in its container, placed by creation order.
PlayerUI* MakeRow(GameObject& container, int columns, int lines, bool compact) {
    // Taken before the row is created, so the first row gets 0. Any other child in the container
    // would shift the grid.
    const int index = static_cast<int>(container.children().size());
    const int c = index % columns;
    const int r = index / columns;
    ui::Image& bg = ui::MakePanel(container, "Row", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& row = bg.gameObject();
    bg.color = {0.12f, 0.17f, 0.27f, 0.95f};
    // Anchors grow upwards, so the row number is subtracted from 1 to fill from the top. With 2
    // columns and 5 lines, index 3 is column 1, row 1, and spans x 0.5 to 1 and y 0.6 to 0.8.
    Area(row, {static_cast<float>(c) / columns, 1.0f - static_cast<float>(r + 1) / lines},
         {static_cast<float>(c + 1) / columns, 1.0f - static_cast<float>(r) / lines},
         compact ? 2.5f : 5);
    auto& pui = row.AddComponent<PlayerUI>();
    auto& but = row.AddComponent<ui::Button>();
    but.targetGraphic = &bg;
    but.interactable = false;
    pui.but = &but;

    const float text = compact ? 15 : ui::style::kSmall;
    GameObject& sw = Box(row, "Colour");
    Area(sw, {0.02f, 0.15f}, {0.14f, 0.85f});
    auto& colour = sw.AddComponent<ui::Image>();
    colour.shape = ui::ImageShape::Circle;
    colour.raycastTarget = false;
    pui.colorui = &colour;

    ui::Text& name = ui::MakeText(row, "Name", "", text, ui::TextAnchor::MiddleLeft);
    Area(name.gameObject(), {0.17f, 0.45f}, {0.7f, 1.0f});
    name.raycastTarget = false;
    pui.nametxt = &name;

    pui._Ivoted =
        &Mark(row, "Voted", "VOTED", ui::style::kAccent, {0.66f, 0.5f}, {0.98f, 1.0f}, text - 4)
             .gameObject();
    pui.deadui =
        &Mark(row, "Dead", "X", {0.95f, 0.2f, 0.2f, 1}, {0.02f, 0.0f}, {0.14f, 1.0f}, text + 12)
             .gameObject();
    pui.reportui =
        &Mark(row, "Reporter", "!", {1.0f, 0.5f, 0.2f, 1}, {0.1f, 0.55f}, {0.17f, 1.0f}, text + 4)
             .gameObject();
    pui.nowifi = &Mark(row, "NoWifi", "offline", {0.7f, 0.72f, 0.8f, 1}, {0.66f, 0.0f},
                       {0.98f, 0.5f}, text - 5)
                      .gameObject();

    GameObject& icons = Box(row, "Voters");
    Area(icons, {0.17f, 0.04f}, {0.66f, 0.45f});
    pui.votercontent = &icons;

    const glm::vec2 pair = compact ? glm::vec2{34, 26} : glm::vec2{52, 40};
    pui.VoteConfirm = &ui::MakeButton(row, "Confirm", "OK", pair, {0.2f, 0.7f, 0.35f, 1});
    // Offsets scale with the button width so the pair does not overlap: at width 52 the two sit at
    // -83.2 and -28.6, which is 54.6 apart.
    RT(pui.VoteConfirm->gameObject()).Place({1, 0.5f}, {-pair.x * 1.6f, 0}, pair);
    pui.VoteCancel = &ui::MakeButton(row, "Cancel", "X", pair, {0.75f, 0.25f, 0.25f, 1});
    RT(pui.VoteCancel->gameObject()).Place({1, 0.5f}, {-pair.x * 0.55f, 0}, pair);
    for (ui::Button* b : {pui.VoteConfirm, pui.VoteCancel})
        if (auto* l = b->gameObject().GetComponent<ui::Text>()) l->fontSize = text;
    pui.ShowChoice(false);
    return &pui;
}

GameObject* MakeVoterIcon(GameObject& container, int colorindex, float size) {
    const int index = static_cast<int>(container.children().size());
    GameObject& o = Box(container, "VoterIcon");
    // Icons line up from the left with a gap of 3. At size 16 the first sits at 9.6 and the third
    // at 47.6.
    RT(o).Place({0, 0.5f}, {size * 0.6f + index * (size + 3), 0}, {size, size});
    auto& img = o.AddComponent<ui::Image>();
    img.shape = ui::ImageShape::Circle;
    img.raycastTarget = false;
    const GameData* d = GameData::data();
    // A colour index outside the palette keeps the image's default colour instead of reading past
    // the array.
    if (d && colorindex >= 0 && static_cast<size_t>(colorindex) < d->skincolors.size())
        img.color = d->skincolors[static_cast<size_t>(colorindex)].rgba;
    return &o;
}

MsgUI* Bubble(GameObject& list, bool own, bool compact) {
    // `compact` is tested before `own` when naming the bubble, and it also sets the starting
    // height to that of one line.
    ui::Image& bg = ui::MakePanel(list,
                                  compact ? "Compact"
                                  : own   ? "Own"
                                          : "Other",
                                  {0.5f, 1}, {0, 0}, {100, compact ? AutoTextSize::kOneLine : 64});
    bg.color = own ? glm::vec4{0.18f, 0.42f, 0.3f, 0.95f} : glm::vec4{0.14f, 0.2f, 0.32f, 0.95f};
    auto& m = bg.gameObject().AddComponent<MsgUI>();
    GameObject& tag = Box(bg.gameObject(), "Tag");
    Area(tag, {0.0f, 0.1f}, {0.015f, 0.9f});
    auto& stripe = tag.AddComponent<ui::Image>();
    m.img = &stripe;
    ui::Text& nick = ui::MakeText(bg.gameObject(), "NickName", "", 15,
                                  own ? ui::TextAnchor::UpperRight : ui::TextAnchor::UpperLeft);
    Area(nick.gameObject(), {0.04f, 0.5f}, {0.96f, 0.95f});
    nick.color = ui::style::kAccent;
    m.NickName = &nick;
    ui::Text& msg = ui::MakeText(bg.gameObject(), "Msg", "", 17,
                                 own ? ui::TextAnchor::UpperRight : ui::TextAnchor::UpperLeft);
    Area(msg.gameObject(), {0.04f, 0.05f}, {0.96f, 0.55f});
    m.Msg = &msg;
    if (compact) {
        auto& size = bg.gameObject().AddComponent<AutoTextSize>();
        // SetLines changes this rectangle's height and then rearranges the list that holds the
        // bubble.
        size.rect = &RT(bg.gameObject());
        size.rect2 = &RT(msg.gameObject());
        Area(msg.gameObject(), {0.04f, 0.0f}, {0.96f, 0.6f});
        size.rect2 = nullptr;  // the text stretches with its bubble
    }
    return &m;
}

// Writes the new input field and scrollbar through `field` and `bar`, which Build passes as
// members of the panel.
ChatUI& MakeChat(GameObject& parent, const char* name, const char* title, VotingPanel& panel,
                 ui::InputField*& field, ui::Scrollbar*& bar, bool imposters) {
    ui::Image& card = ui::MakePanel(parent, name, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& box = card.gameObject();
    ui::Text& head =
        ui::MakeText(box, "Title", title, ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    Area(head.gameObject(), {0.03f, 0.88f}, {0.97f, 1.0f});
    ui::ScrollRect& list = ui::MakeScrollList(box, "List", {10, 10});
    Area(list.gameObject(), {0.0f, 0.16f}, {1.0f, 0.88f}, 6);
    bar = list.verticalScrollbar;
    field = &ui::MakeInputField(box, "Field", "Type a message", MeetingUI::kChatCharacterLimit);
    Area(field->gameObject(), {0.0f, 0.0f}, {0.78f, 0.16f}, 6);
    ui::Button& send = ui::MakeButton(box, "Send", "Send", {80, 48});
    Area(send.gameObject(), {0.78f, 0.0f}, {1.0f, 0.16f}, 6);
    // The listener outlives this call, so it keeps its own copy of the field pointer.
    ui::InputField* f = field;
    send.onClick.AddListener([&panel, f, imposters] { panel.SendChat(f, imposters); });

    auto& chat = box.AddComponent<ChatUI>();
    chat._content = &list.content->gameObject();
    // The card is the chat's own panel, so ShowLine counts the chat as open only while the card
    // and its parents are active.
    chat._panel = &box;
    chat.othersTemplate = [](GameObject& l) { return Bubble(l, false, false); };
    chat.ownTemplate = [](GameObject& l) { return Bubble(l, true, false); };
    chat.compactTemplate = [](GameObject& l) { return Bubble(l, false, true); };
    return chat;
}

// Moves the roster and the chats for the orientation; listens while the panel lives.
class MeetingLayout : public OrientationFollower {
public:
    // Build sets these four after adding the component. Apply uses them unchecked, so all must be
    // set before it runs.
    GameObject* roster = nullptr;
    GameObject* chats = nullptr;
    GameObject* everyone = nullptr;
    GameObject* imposters = nullptr;

    void Apply(bool landscape) {
        if (landscape) {
            Area(*roster, {0.0f, 0.0f}, {0.62f, 1.0f}, 8);
            Area(*chats, {0.62f, 0.0f}, {1.0f, 1.0f}, 8);
        } else {
            Area(*roster, {0.0f, 0.42f}, {1.0f, 1.0f}, 8);
            Area(*chats, {0.0f, 0.0f}, {1.0f, 0.42f}, 8);
        }
        // activeSelf ignores the state of the parents, so the split is right even while the whole
        // screen is closed. With the imposter chat hidden, the common chat takes the full height;
        // otherwise it starts at 0.45. Toggling that chat shows in the layout only at the next
        // Apply.
        const bool imp = imposters->activeSelf();
        Area(*everyone, {0, imp ? 0.45f : 0.0f}, {1, 1}, 2);
        Area(*imposters, {0, 0}, {1, 0.45f}, 2);
    }
    void OnEnable() override {
        // roster is still null if this runs while the component is being added, so nothing is
        // placed then. Without an AdaptiveManager the layout falls back to landscape.
        if (roster)
            Apply(AdaptiveManager::main() ? AdaptiveManager::main()->LandscapeMode() : true);
    }

protected:
    void ApplyOrientation(bool landscape) override { Apply(landscape); }
};

}  // namespace

namespace MeetingUI {

MsgUI* MakeBubble(GameObject& list, bool own, bool compact) { return Bubble(list, own, compact); }

// Stretches `o` over a fraction of its parent, given as anchors from 0 to 1, and insets it by
// `margin` on each side.
void Area(GameObject& o, glm::vec2 min, glm::vec2 max, float margin) {
    ui::RectTransform& r = RT(o);
    r.anchorMin = min;
    r.anchorMax = max;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    // With spread anchors sizeDelta adds to the anchored size, so a margin of 8 takes 16 off the
    // width and the height.
    r.sizeDelta = {-2 * margin, -2 * margin};
}

void Build(VotingPanel& panel) {
    engine::App& app = panel.app();
    ui::Canvas& canvas = ui::MakeCanvas(app, "Meeting Canvas", {1280, 720}, 40);
    GameObject& root = Box(canvas.gameObject(), "votingpanel");
    RT(root).Stretch();
    auto& shade = root.AddComponent<ui::Image>();
    shade.color = {0.02f, 0.04f, 0.09f, 0.9f};
    root.AddComponent<ui::CanvasGroup>();  // the HUD fades it in after an intro
    panel.votingpanel = &root;

    ui::Image& rosterCard = ui::MakePanel(root, "Roster", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& roster = rosterCard.gameObject();
    ui::Text& count =
        ui::MakeText(roster, "TimeCount", "", ui::style::kMedium, ui::TextAnchor::MiddleCenter);
    Area(count.gameObject(), {0.0f, 0.9f}, {1.0f, 1.0f});
    panel.TimeCount = &count;

    GameObject& c10 = Box(roster, "content");
    Area(c10, {0.0f, 0.12f}, {1.0f, 0.9f}, 6);
    GameObject& c30 = Box(roster, "content30");
    Area(c30, {0.0f, 0.12f}, {1.0f, 0.9f}, 4);
    c30.SetActive(false);
    panel.content = &c10;
    panel.content30 = &c30;
    // The grids hold 2 x 5 = 10 and 3 x 10 = 30 rows. An eleventh row in the first would land
    // below the container, at y -0.2 to 0.
    panel.rowTemplate = [](GameObject& c) { return MakeRow(c, 2, 5, false); };
    panel.rowTemplate30 = [](GameObject& c) { return MakeRow(c, 3, 10, true); };
    panel.voterTemplate = [](GameObject& c, int colour) {
        // One template serves both places, and the container's name picks the icon size. The name
        // must match the one given to the skip strip below.
        return MakeVoterIcon(c, colour, c.name() == "SkipVoters" ? 22.0f : 16.0f);
    };

    ui::Button& skip = ui::MakeButton(roster, "SkipVote", "Skip Vote", {180, 52});
    RT(skip.gameObject()).Place({0, 0}, {110, 38}, {180, 52});
    // The button starts locked, as do the roster rows, so building the screen does not open
    // voting.
    skip.interactable = false;
    skip.onClick.AddListener([&panel] { panel.VoteAgainst(std::string(VotingPanel::kSkip)); });
    panel.skipvote = &skip;
    GameObject& skippers = Box(roster, "SkipVoters");
    Area(skippers, {0.22f, 0.0f}, {1.0f, 0.12f}, 6);
    panel.votercontent = &skippers;

    GameObject& chats = Box(root, "Chats");
    ChatUI& everyone = MakeChat(chats, "Chat", "Chat", panel, panel.field, panel.bar, false);
    ChatUI& imps =
        MakeChat(chats, "ImposterChat", "Imposters", panel, panel.impfield, panel.bar2, true);
    imps.HaveTransMsg = false;
    // Hidden before the layout is applied below, so the common chat first gets the whole chat
    // area.
    imps.gameObject().SetActive(false);
    panel.chat = &everyone;
    panel.chatimp = &imps;

    auto& layout = root.AddComponent<MeetingLayout>();
    layout.roster = &roster;
    layout.chats = &chats;
    layout.everyone = &everyone.gameObject();
    layout.imposters = &imps.gameObject();
    const AdaptiveManager* a = AdaptiveManager::main();
    // Places everything once by hand, because the pointers were not yet set when the component was
    // added.
    layout.Apply(a ? a->LandscapeMode() : true);
    // Closing the root comes last, and the meeting stays hidden until the root is activated.
    root.SetActive(false);
}

}  // namespace MeetingUI
