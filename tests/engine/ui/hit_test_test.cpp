// Hit testing and clicks through the widget tree.

#include "engine/input/input.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class HitTest : public UiFixture {};

// HitTest takes screen points with y growing upwards. The corner button spans x 1160..1260 and y
// 650..700, so (1210, 675) is its centre, (70, 45) is the opposite corner of the screen and x 1270
// falls in the 20 unit margin.
TEST_F(HitTest, AnchorsPlaceWidgetsRelativeToTheirParentAndFollowTheScreen) {
    // Top-right corner, 20 units in, pivot at its own top-right.
    Button& b = ButtonAt(*root, "Corner", {1, 1}, {-20, -20}, {100, 50});
    ui->Refresh();
    EXPECT_EQ(ui->HitTest({1280 - 70, 720 - 45}), b.targetGraphic);
    EXPECT_EQ(ui->HitTest({70, 45}), nullptr);
    EXPECT_EQ(ui->HitTest({1280 - 10, 720 - 45}), nullptr);  // inside the margin

    // A stretched child of a stretched parent with margins.
    Image& panel = MakePanel(*root, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 300});
    Button& fill = MakeButton(panel.gameObject(), "Fill", "", {0, 0});
    // The four margins replace the size given to MakeButton: the panel's left edge is at 640 - 200
    // = 440, so the child starts at 450 and is 300 - 20 = 280 high.
    RT(fill).Stretch(10, 10, 10, 10);
    ui->Refresh();
    const Rect r = RT(fill).ScreenRect();
    EXPECT_FLOAT_EQ(r.min.x, 640 - 200 + 10);
    EXPECT_FLOAT_EQ(r.size.y, 300 - 20);

    // A bigger screen scales the canvas; the corner button moves with it.
    Screen::Of(app).Set(1920, 1080);
    ui->Refresh();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    // Margin and size scale by 1.5 as well: the button now spans x 1740..1890 and y 975..1050, and
    // the point lies at its middle.
    EXPECT_EQ(ui->HitTest({1920 - 105, 1080 - 67}), b.targetGraphic);
    EXPECT_NE(ui->HitTest({1280 - 70, 720 - 45}), b.targetGraphic);
}

// Probes sit just inside one size and outside the next. At full scale the button spans x 540..740,
// so 730 hits. At half scale it spans 590..690, so 730 misses and 680 hits. Refresh runs after
// every change, before HitTest is asked.
TEST_F(HitTest, ScaleShrinksTheHitAreaAndZeroScaleHidesIt) {
    Button& b = ButtonAt(*root, "Scaled", {0.5f, 0.5f}, {0, 0}, {200, 100});
    ui->Refresh();
    EXPECT_NE(ui->HitTest({640 + 90, 360}), nullptr);
    RT(b).scale = {0.5f, 0.5f};
    ui->Refresh();
    EXPECT_EQ(ui->HitTest({640 + 90, 360}), nullptr);
    EXPECT_NE(ui->HitTest({640 + 40, 360}), nullptr);
    RT(b).scale = {0, 0};
    ui->Refresh();
    EXPECT_EQ(ui->HitTest({640, 360}), nullptr);
    // A parent's scale applies to its children too.
    RT(b).scale = {1, 1};
    GameObject& holder = CreateUiObject(app, "Holder", root);
    // The holder fills the canvas, so the button's centre anchor still lands on (640, 360) after
    // the move.
    holder.GetComponent<RectTransform>()->Stretch();
    b.gameObject().SetParent(&holder, false);
    RT(holder.AddComponent<CanvasGroup>()).scale = {2, 2};
    ui->Refresh();
    // Doubled by its parent, the 200 wide button spans x 440..840. The point at 830 would miss it
    // at its own scale.
    EXPECT_EQ(ui->HitTest({640 + 190, 360}), b.targetGraphic);
}

TEST_F(HitTest, FadedOutAndInactiveSubtreesAreNotHitAndLetPressesThrough) {
    Button& back = ButtonAt(*root, "Back", {0.5f, 0.5f}, {0, 0}, {300, 300});
    GameObject& group = CreateUiObject(app, "Group", root);
    group.GetComponent<RectTransform>()->Stretch();
    auto& cg = group.AddComponent<CanvasGroup>();
    // Front is made after Back and lies on top of its middle, so a press at the centre meets Front
    // first unless its group lets it through.
    Button& front = ButtonAt(group, "Front", {0.5f, 0.5f}, {0, 0}, {100, 100});

    EXPECT_TRUE(ui->PressButton("Front"));
    cg.alpha = 0;
    // PressButton reports whether the named button was clicked. A false result can still have
    // clicked another widget, which is why Back's count is checked too.
    EXPECT_FALSE(ui->PressButton("Front"));
    EXPECT_EQ(back.clickCount(), 1) << "the press reached the button behind";
    // The group is made visible again so that blocksRaycasts alone decides this press.
    cg.alpha = 0.3f;
    cg.blocksRaycasts = false;
    EXPECT_FALSE(ui->PressButton("Front"));
    EXPECT_EQ(back.clickCount(), 2);
    cg.blocksRaycasts = true;
    group.SetActive(false);
    ui->Refresh();
    EXPECT_EQ(ui->HitTest({640, 360}), back.targetGraphic);
    EXPECT_EQ(ui->FindWidget("Front"), nullptr);
    // The one click comes from the first press, before the group was faded.
    EXPECT_EQ(front.clickCount(), 1);
}

TEST_F(HitTest, NonInteractableButtonSwallowsTheClickWithoutActing) {
    Button& back = ButtonAt(*root, "Back", {0.5f, 0.5f}, {0, 0}, {300, 300});
    Button& b = ButtonAt(*root, "Locked", {0.5f, 0.5f}, {0, 0}, {100, 100});
    int clicks = 0;
    // The listener count and clickCount() of the button behind are watched together: the press
    // must neither act here nor fall through, unlike a press on a faded group.
    b.onClick.AddListener([&] { ++clicks; });
    b.interactable = false;
    EXPECT_FALSE(ui->PressButton("Locked"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(back.clickCount(), 0) << "a disabled button still covers what is behind it";
    ui->Refresh();
    EXPECT_LT(b.targetGraphic->drawColor().a, 1.0f) << "drawn greyed out and see-through";

    // A group that is not interactable disables everything inside it.
    b.interactable = true;
    // The group sits on the button's own object, so it governs that object as well as what is
    // below it. The button's own flag is back on, which leaves the group as the one thing that
    // blocks the press.
    auto& cg = b.gameObject().AddComponent<CanvasGroup>();
    cg.interactable = false;
    EXPECT_FALSE(ui->PressButton("Locked"));
    cg.interactable = true;
    EXPECT_TRUE(ui->PressButton("Locked"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, ClickListenersCanBeRemovedOneByOneOrAllAtOnce) {
    Button& b = ButtonAt(*root, "B", {0.5f, 0.5f}, {0, 0}, {100, 100});
    int a = 0, c = 0;
    // The returned id is what RemoveListener needs. The second listener's id is dropped, so it
    // stays for the second press and c reaches 2 while a stays at 1.
    const ListenerId ida = b.onClick.AddListener([&] { ++a; });
    b.onClick.AddListener([&] { ++c; });
    ASSERT_TRUE(ui->PressButton("B"));
    b.onClick.RemoveListener(ida);
    ASSERT_TRUE(ui->PressButton("B"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);
    b.onClick.AddListener([&] { ++a; });
    b.onClick.RemoveAllListeners();
    EXPECT_EQ(b.onClick.listenerCount(), 0u);
    // A button without listeners still counts as pressed.
    ASSERT_TRUE(ui->PressButton("B"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);
    // A listener that removes all listeners while running stops the rest of that click.
    int later = 0;
    // This listener has to be added first: listeners run in the order they were added, so the
    // second one is still waiting when the list is emptied.
    b.onClick.AddListener([&] { b.onClick.RemoveAllListeners(); });
    b.onClick.AddListener([&] { ++later; });
    ASSERT_TRUE(ui->PressButton("B"));
    EXPECT_EQ(later, 0);
}

TEST_F(HitTest, ReleasingOutsideThePressedButtonIsNoClick) {
    Button& b = ButtonAt(*root, "B", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Down and up carry the same pointer id, which ties the release to this press. The button
    // spans 590..690 by 310..410, so (100, 100) is well outside; the press ends there without a
    // click.
    ui->PointerDown(-1, {640, 360});
    EXPECT_TRUE(b.pressed());
    ui->PointerUp(-1, {100, 100});
    EXPECT_EQ(b.clickCount(), 0);
    EXPECT_FALSE(b.pressed());
}

TEST_F(HitTest, InjectedMouseAndTouchesReachWidgetsThroughTheFrameLoop) {
    Button& b = ButtonAt(*root, "B", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Joystick& stick = MakeJoystick(*root, "Stick", 200);
    // The stick is centred on (100, 100) with radius 100, clear of the button in the middle of the
    // screen.
    RT(stick).Place({0, 0}, {100, 100}, {200, 200}, {0.5f, 0.5f});
    Input& in = Input::Of(app);
    // Press and release are both queued before one Step, so a click shorter than a frame must
    // still count.
    in.InjectMouseButton(0, true, {640, 360});
    in.InjectMouseButton(0, false, {640, 360});
    app.Step(1 / 60.0f);
    EXPECT_EQ(b.clickCount(), 1);

    // Two fingers at once: one holds the stick, the other taps the button.
    in.InjectTouch(3, TouchPhase::Began, {100, 100});
    // Moving from x 100 to 200 is one full radius, hence a horizontal value of 1. Finger 3 stays
    // down while finger 7 presses in one frame and lifts in the next.
    in.InjectTouch(3, TouchPhase::Moved, {200, 100});
    in.InjectTouch(7, TouchPhase::Began, {650, 350});
    app.Step(1 / 60.0f);
    in.InjectTouch(7, TouchPhase::Ended, {650, 350});
    app.Step(1 / 60.0f);
    EXPECT_EQ(b.clickCount(), 2);
    EXPECT_NEAR(stick.Horizontal(), 1.0f, 1e-5);
    in.InjectTouch(3, TouchPhase::Ended, {200, 100});
    app.Step(1 / 60.0f);
    EXPECT_EQ(stick.Direction(), glm::vec2(0));
}

TEST_F(HitTest, TestsReadWhatIsShown) {
    Text& label = MakeText(*root, "Status", "Ready");
    EXPECT_EQ(ui->ShownText("Status"), "Ready");
    Button& b = ButtonAt(*root, "Go", {0.5f, 0.5f}, {0, 0}, {100, 100});
    EXPECT_EQ(ui->ShownText("Go"), "Go") << "a button shows its label";
    // Text inside a fully transparent group reads as empty, because ShownText answers with what a
    // player could see.
    label.gameObject().AddComponent<CanvasGroup>().alpha = 0;
    EXPECT_EQ(ui->ShownText("Status"), "");
    b.gameObject().SetActive(false);
    EXPECT_FALSE(ui->PressButton("Go"));
    // An unknown name gives the same false as an inactive button.
    EXPECT_FALSE(ui->PressButton("Nobody"));
}

// Built without the fixture because it needs two apps side by side. Both hold a widget of the same
// name, so a lookup that leaked between apps would show up in the click counts.
TEST(UiApps, EachAppHasItsOwnTree) {
    App a, b;
    for (App* x : {&a, &b}) {
        // The scope lasts for one pass of the loop, so each tree is built while its own app is the
        // current one.
        App::Scope s(*x);
        AddInputAndUi(*x);
        Canvas& c = MakeCanvas(*x, "Canvas");
        MakeButton(c.gameObject(), "Only", "Only", {100, 100});
    }
    Button* inA = a.Find("Only")->GetComponent<Button>();
    Button* inB = b.Find("Only")->GetComponent<Button>();
    {
        App::Scope s(a);
        EXPECT_TRUE(UiSystem::Of(a)->PressButton("Only"));
    }
    EXPECT_EQ(inA->clickCount(), 1);
    EXPECT_EQ(inB->clickCount(), 0);
}

}  // namespace
}  // namespace uitest
