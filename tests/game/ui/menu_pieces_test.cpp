// The menu's small pieces in the menu scene as the game builds it: the paged
// tutorial, its tab bar, the loading dots and the heart/share row.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/app.h"
#include "engine/core/shell.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/menu_scene.h"
#include "game/match/game_network.h"
#include "game/services/share_heart.h"
#include "game/ui/loading_bar.h"
#include "game/ui/tool_bar.h"
#include "game/ui/tutorial.h"
#include "game/support/menu_services.h"

namespace {

namespace ui = engine::ui;

// Each test gets a fresh app with the whole menu scene loaded, and works it by pressing buttons by
// name and running time forward.
class MenuPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<engine::App>(engine::AppConfig{.name = "pieces"});
        scope.emplace(*app);
        ui::AddInputAndUi(*app);
        // Set before the scene loads, so that anything connecting during loading already uses this
        // address.
        MenuConnection::Of(*app).UseServer("127.0.0.1:9", 0);  // nobody there: offline menu
        MenuScene::Register(*app);
        app->LoadSceneNow(0);
        QuietMenuServices(*app);
        engine::Shell::Install(*app, std::make_unique<engine::LoggingShell>());
        app->RunFor(0.1f);
    }
    // The cast is valid because SetUp installs a LoggingShell, which records clipboard writes and
    // opened pages for the tests to read.
    engine::LoggingShell& Shell() { return static_cast<engine::LoggingShell&>(engine::Shell::Of(*app)); }
    Launcher& L() { return *Launcher::Instance(); }
    bool Press(const char* name) { return ui::UiSystem::Of(*app)->PressButton(name); }
    // The half second lets the panel finish opening before a test reads it.
    void OpenTutorial() {
        ASSERT_TRUE(Press("HowToPlay"));
        app->RunFor(0.5f);
    }
    static glm::vec2 Pos(engine::GameObject* o) {
        return o->GetComponent<ui::RectTransform>()->anchoredPosition;
    }

    // The scope refers to the app, so it is declared after it: members are destroyed in reverse
    // order and the scope ends first.
    std::unique_ptr<engine::App> app;
    std::optional<engine::App::Scope> scope;
};

TEST_F(MenuPiecesTest, TutorialStopsAtBothEndsAndSlidesByDirection) {
    OpenTutorial();
    Tutorial& t = *app->FindObjectOfType<Tutorial>();
    ASSERT_EQ(t.Pages.size(), 4u);
    EXPECT_FALSE(t.previous->activeSelf());
    t.PreviousPage();  // first page: nothing
    EXPECT_EQ(t.currentPage(), 0);

    // Four pages need three steps, from index 0 to 3. The presses follow each other without a
    // frame between them, so paging must not depend on a slide having finished.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("Tutorial Next"));
    app->RunFor(0.5f);
    EXPECT_EQ(t.currentPage(), 3);
    EXPECT_FALSE(t.next->activeSelf());
    EXPECT_TRUE(t.previous->activeSelf());
    int changes = 0;
    // Subscribed only now, so the three earlier page changes are not counted and any change must
    // come from NextPage.
    t.pageChanged.Subscribe([&](int) { ++changes; });
    t.NextPage();  // last page: nothing
    EXPECT_EQ(t.currentPage(), 3);
    EXPECT_EQ(changes, 0);

    // Page 3 (index 2) to page 1 (index 0) goes backwards.
    t.OpenPage(2);
    // Lets the slide to page 3 finish, so the next one starts from pages at rest.
    app->RunFor(0.5f);
    t.OpenPage(0);
    EXPECT_FALSE(t.pagedirectionfwd);
    // Read before any frame runs, while the page is still at its starting position. Going
    // backwards, the new page moves from OutPos to CenterPos as the old one leaves for InPos.
    EXPECT_EQ(Pos(t.Pages[0]), t.OutPos);  // enters from OutPos
    app->RunFor(0.5f);
    EXPECT_EQ(Pos(t.Pages[0]), t.CenterPos);
    EXPECT_EQ(Pos(t.Pages[2]), t.InPos);  // left towards InPos
    EXPECT_FALSE(t.Pages[2]->activeSelf());
    EXPECT_TRUE(t.Pages[0]->activeSelf());
    for (size_t i = 0; i < t.tutBut.size(); ++i)
        EXPECT_FLOAT_EQ(t.tutBut[i]->GetComponent<ui::RectTransform>()->scale.x,
                        i == 0 ? t.but_Scale : 1.0f);
    // Index 99 becomes 3, the last of four pages, instead of being ignored.
    t.OpenPage(99);  // clamped to the last page
    EXPECT_EQ(t.currentPage(), 3);
}

TEST_F(MenuPiecesTest, TabBarReturnsToTheFirstTabWhenEnabledAgain) {
    OpenTutorial();
    ToolBar& bar = *app->FindObjectOfType<ToolBar>();
    ASSERT_TRUE(Press("Tutorial Tab Controls"));
    EXPECT_TRUE(bar.obj[1]->activeSelf());
    EXPECT_FALSE(bar.obj[0]->activeSelf());
    // The button of the open tab is disabled and the others stay enabled, so interactable also
    // tells which tab is selected.
    EXPECT_FALSE(bar.buts[1]->interactable);
    EXPECT_TRUE(bar.buts[0]->interactable);
    // Closes with the second tab selected; otherwise the reopened panel would show the first tab
    // without any reset.
    ASSERT_TRUE(Press("tutorial Back"));
    app->RunFor(0.5f);
    OpenTutorial();
    EXPECT_TRUE(bar.obj[0]->activeSelf());
    EXPECT_FALSE(bar.obj[1]->activeSelf());
    EXPECT_FALSE(bar.buts[0]->interactable);
}

TEST(ToolBar, WiresAtMostFourButtons) {
    engine::App app;
    engine::App::Scope scope(app);
    ui::Canvas& c = ui::MakeCanvas(app, "c");
    engine::GameObject& o = ui::CreateUiObject(app, "bar", &c.gameObject());
    auto& bar = o.AddComponent<ToolBar>();
    for (int i = 0; i < 5; ++i) {
        bar.obj.push_back(&ui::CreateUiObject(app, "panel " + std::to_string(i), &o));
        bar.buts.push_back(&ui::MakeButton(o, "tab " + std::to_string(i), "t"));
    }
    // The buttons are wired in this first step, so both lists have to be filled before it.
    app.Step(0.02f);
    bar.buts[2]->Press();
    EXPECT_TRUE(bar.obj[2]->activeSelf());
    // The press must change nothing: the third panel stays open and the fifth stays hidden.
    bar.buts[4]->Press();  // the fifth is not wired
    EXPECT_TRUE(bar.obj[2]->activeSelf());
    EXPECT_FALSE(bar.obj[4]->activeSelf());
}

// The dots as the waiting cards add them, on a card of their own: the launcher decides when its
// own cards show.
TEST(LoadingBar, DotsCycleEveryFifthOfASecondWhileEnabled) {
    engine::App app;
    engine::App::Scope scope(app);
    ui::Canvas& c = ui::MakeCanvas(app, "c");
    engine::GameObject& card = ui::CreateUiObject(app, "card", &c.gameObject());
    MenuPanels::AddLoadingDots(card, {0, 0});
    LoadingBar& bar = *card.GetComponentInChildren<LoadingBar>();
    // The first step starts the cycle, so the first sample below already reads one dot.
    app.Step(0.01f);
    std::vector<std::string> seen;
    // Samples first, then advances 0.2 s. Five samples cover one full cycle and its wrap: the
    // fourth is a single dot again.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(bar.dots);
        app.RunFor(0.2f, 0.01f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", ".", ".."}));
    card.SetActive(false);
    const std::string held = bar.dots;
    app.RunFor(1, 0.01f);
    EXPECT_EQ(bar.dots, held);  // stopped while hidden
    card.SetActive(true);
    // 0.05 s is shorter than one 0.2 s step, so the text has to change upon enabling, not a full
    // step later.
    app.RunFor(0.05f, 0.01f);
    EXPECT_NE(bar.dots, held);
}

TEST_F(MenuPiecesTest, OneShareAtATimeUntilFocusReturns) {
    Share_Heart& s = *app->FindObjectOfType<Share_Heart>();
    // The counts are read back from the labels, so their text must begin with a number or stoi
    // throws.
    const int hearts = std::stoi(s.heart_Count->text);
    const int shares = std::stoi(s.share_Count->text);
    EXPECT_TRUE(hearts >= 1000 && hearts <= 1999);
    EXPECT_TRUE(shares >= 500 && shares <= 999);

    ASSERT_TRUE(Press("shareButton"));
    ASSERT_TRUE(Press("shareButton"));  // same frame: ignored
    // Two presses with one write: the second did not start another share.
    EXPECT_EQ(Shell().clipboardWrites, 1);
    EXPECT_NE(Shell().clipboard.find("/store/apps/details?id="), std::string::npos);
    EXPECT_TRUE(s.notice->gameObject().activeSelf());
    EXPECT_EQ(s.notice->text, "Invitation copied to the clipboard");
    app->Step(0.02f);  // focus never left: done on the next frame
    app->Step(0.02f);
    EXPECT_FALSE(s.isProcessing);

    // With focus away, the share stays in progress for the whole half second, whereas above it
    // ended within two frames.
    app->SetFocus(false);
    ASSERT_TRUE(Press("shareButton"));
    app->RunFor(0.5f);
    EXPECT_TRUE(s.isProcessing);
    s.ShareText();
    // One write from the first share and one from the press without focus; the direct ShareText
    // call adds none while a share is in progress.
    EXPECT_EQ(Shell().clipboardWrites, 2);
    app->SetFocus(true);
    app->Step(0.02f);
    app->Step(0.02f);
    EXPECT_FALSE(s.isProcessing);
    // The notice outlasts the share itself and hides later by its own timer.
    app->RunFor(3.2f);
    EXPECT_FALSE(s.notice->gameObject().activeSelf());

    // In a room the invitation names its match ID.
    net::Client& client = *GameNetwork::Client();
    client.Disconnect();
    // Disconnecting takes some frames, so this waits for up to 100 steps, or 2 s, before offline
    // mode is requested. The assertion after it catches a refusal.
    for (int i = 0; i < 100 && client.State() != net::ClientState::Disconnected; ++i) app->Step(0.02f);
    ASSERT_TRUE(client.SetOfflineMode(true));
    // The room's name serves as the match ID that the invitation text must contain.
    client.CreateRoom("482913", net::RoomOptions{});
    app->Step(0.02f);
    ASSERT_NE(GameNetwork::CurrentRoom(), nullptr);
    EXPECT_NE(s.InvitationText().find("match ID 482913"), std::string::npos);

    ASSERT_TRUE(Press("heartButton"));
    // Fatal on purpose: calling back() on an empty list is undefined.
    ASSERT_FALSE(Shell().opened.empty());
    EXPECT_EQ(Shell().opened.back(), s.storePage);
}

}  // namespace
