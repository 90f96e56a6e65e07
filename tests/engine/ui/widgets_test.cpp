// Behaviour of the interactive widgets.

#include "engine/input/input.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class Widgets : public UiFixture {};

TEST_F(Widgets, JoystickDeflectsPerAxisWithinUnitLengthAndRecentres) {
    Joystick& j = MakeJoystick(*root, "Stick", 200);
    RT(j).Place({0, 0}, {200, 200}, {200, 200}, {0.5f, 0.5f});  // centre (200, 200), radius 100
    struct Case {
        glm::vec2 to;
        glm::vec2 expect;
    };
    // Deflection is the offset from the centre divided by the radius: (200, 150) is 50 below, so
    // -0.5. (400, 400) is 283 away, beyond the rim, so it shrinks to length 1, which is 0.70711 on
    // both axes. The last row returns to the centre and must read zero, so nothing may add up
    // between moves.
    const Case cases[] = {
        {{250, 200}, {0.5f, 0}},
        {{200, 150}, {0, -0.5f}},
        {{400, 200}, {1, 0}},  // clamped at the rim
        {{400, 400}, {0.70711f, 0.70711f}},
        {{200, 200}, {0, 0}},
    };
    ui->PointerDown(5, {200, 200});
    for (const Case& c : cases) {
        ui->PointerMove(5, c.to);
        EXPECT_NEAR(j.Horizontal(), c.expect.x, 1e-4) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(j.Vertical(), c.expect.y, 1e-4) << c.to.x << "," << c.to.y;
        EXPECT_LE(glm::length(j.Direction()), 1.0f + 1e-5f);
    }
    // Moves the handle away first, so that Reset has something to undo.
    ui->PointerMove(5, {300, 300});
    EXPECT_NE(j.handle->anchoredPosition, glm::vec2(0));
    j.Reset();
    EXPECT_EQ(j.Direction(), glm::vec2(0));
    EXPECT_EQ(j.handle->anchoredPosition, glm::vec2(0));
    // After a reset the old finger no longer drives it.
    ui->PointerMove(5, {150, 200});
    EXPECT_EQ(j.Direction(), glm::vec2(0));
    ui->PointerUp(5, {150, 200});

    // A second finger does not steal a held stick; release recentres.
    ui->PointerDown(1, {300, 200});
    ui->PointerDown(2, {100, 200});
    // If finger 2 had taken over, the horizontal value would now be negative.
    ui->PointerMove(2, {100, 100});
    EXPECT_NEAR(j.Horizontal(), 1.0f, 1e-5);
    ui->PointerUp(1, {300, 200});
    EXPECT_EQ(j.Direction(), glm::vec2(0));
    // Lifts the ignored finger too, so no pointer is left down for the drag that follows.
    ui->PointerUp(2, {100, 100});
    // A dead zone reads small deflections as none.
    j.deadZone = 0.2f;
    // Ten units out of a radius of 100 is a deflection of 0.1, below the dead zone of 0.2.
    ui->Drag({200, 200}, {210, 200}, 2, true, 9);
    EXPECT_EQ(j.Direction(), glm::vec2(0));
}

TEST_F(Widgets, InputFieldKeepsToItsCharacterLimit) {
    InputField& f = MakeInputField(*root, "Name", "Your name", 5);
    RT(f).Place({0.5f, 0.5f}, {0, 0}, {300, 56});
    std::vector<std::string> changes, ends;
    f.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    f.onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    f.Type("ignored");  // not focused yet
    EXPECT_EQ(f.text(), "");
    // The field covers x 490..790 and y 332..388, so a tap at the screen centre focuses it.
    ui->Tap({640, 360});
    ASSERT_TRUE(f.isFocused());
    EXPECT_EQ(ui->focused(), &f);
    ui->TypeText("abc");
    // Two places are left after "abc", so "de" goes in and the rest is dropped. That is one change
    // for the whole string, the second in the list.
    ui->TypeText("defgh");
    EXPECT_EQ(f.text(), "abcde");
    ui->TypeText("x");
    EXPECT_EQ(changes.size(), 2u) << "typing at the limit changes nothing";
    // Frees one place for the two-byte characters below.
    f.Backspace();
    ui->TypeText("\xc3\xa9\xc3\xa9");  // two two-byte characters, one fits
    EXPECT_EQ(f.text(), "abcd\xc3\xa9");
    // The limit counts characters, not bytes: four plain letters and one two-byte character make 5
    // code points in 6 bytes.
    EXPECT_EQ(InputField::CodePoints(f.text()), 5u);
    f.Backspace();
    EXPECT_EQ(f.text(), "abcd") << "backspace removes a whole character";
    ui->TypeText("\n\t");
    EXPECT_EQ(f.text(), "abcd") << "control characters never enter";

    // A press elsewhere ends the edit with the text.
    ui->Tap({10, 10});
    EXPECT_FALSE(f.isFocused());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "abcd");
    // Text set by code is limited too.
    f.SetText("123456789");
    EXPECT_EQ(f.text(), "12345");
    // A limit of 0 means no limit. The text is set again because the characters cut off earlier
    // are gone.
    f.characterLimit = 0;
    f.SetText("123456789");
    EXPECT_EQ(f.text(), "123456789");
}

TEST_F(Widgets, InputFieldEndsEditOnReturnAndFiltersDigits) {
    InputField& f = MakeInputField(*root, "Code", "Code", 6);
    RT(f).Place({0.5f, 0.5f}, {0, 0}, {300, 56});
    f.contentType = ContentType::IntegerNumber;
    std::string submitted;
    int ends = 0;
    f.onSubmit.AddListener([&](const std::string& s) { submitted = s; });
    f.onEndEdit.AddListener([&](const std::string&) { ++ends; });
    int focusEvents = 0;
    // Subscribed before the tap, so that both gaining focus (1) and losing it to Return (2) are
    // counted.
    ui->focusChanged().Subscribe([&](InputField*) { ++focusEvents; });
    ui->Tap({640, 360});
    // Text and Return arrive in the same frame. The text has to be applied before the key ends the
    // edit, otherwise the submitted string would lack it. The letters are filtered out, leaving
    // 1234, which is within the limit of 6.
    Input::Of(app).InjectText("12ab34");
    Input::Of(app).InjectKey(Key::Return, true);
    app.Step(1 / 60.0f);
    EXPECT_EQ(submitted, "1234");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(focusEvents, 2) << "the platform hears focus gained and lost";
}

TEST_F(Widgets, SliderFollowsThePointerAndRoundsWholeNumbers) {
    Slider& s = MakeSlider(*root, "Volume", -80, 0, -20);
    RT(s).Place({0.5f, 0.5f}, {0, 0}, {400, 40});  // spans x 440..840
    std::vector<float> values;
    s.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The 400 units of width cover a range of 80, so one unit is worth 0.2. The press at x 540
    // gives -80 + 100 * 0.2 = -60, the first event; the end at 890 is past the right edge and
    // clamps to 0.
    ui->Drag({440 + 100, 360}, {840 + 50, 360}, 3);
    EXPECT_FLOAT_EQ(s.value(), 0);
    EXPECT_FLOAT_EQ(values.front(), -60);
    s.wholeNumbers = true;
    s.minValue = 0;
    s.maxValue = 10;
    // 130 of 400 units on a range of 0..10 is 3.25, which rounds to 3.
    ui->Tap({440 + 130, 360});
    EXPECT_FLOAT_EQ(s.value(), 3);
    s.SetValueWithoutNotify(7);
    // Counted after the silent set, so the number can grow only through SetValue(7), which repeats
    // the current value.
    const size_t n = values.size();
    s.SetValue(7);
    EXPECT_EQ(values.size(), n) << "no change, no event";
    s.interactable = false;
    // The left edge would mean 0 if the slider still reacted.
    ui->Tap({440, 360});
    EXPECT_FLOAT_EQ(s.value(), 7);
}

TEST_F(Widgets, TogglesFlipAndGroupsKeepOneOn) {
    Toggle& a = MakeToggle(*root, "A", "A");
    Toggle& b = MakeToggle(*root, "B", "B");
    RT(a).Place({0.5f, 0.5f}, {0, 100}, {300, 48});
    RT(b).Place({0.5f, 0.5f}, {0, -100}, {300, 48});
    // Toggle A is centred on y 460 and B on y 260. Without a group, a second tap simply turns A
    // off again.
    ui->Tap({640, 460});
    EXPECT_TRUE(a.isOn());
    ui->Tap({640, 460});
    EXPECT_FALSE(a.isOn());
    // Both toggles are off when they join. Turning B on then turns A off, and tapping B again
    // cannot leave the group empty.
    auto& g = root->AddComponent<ToggleGroup>();
    g.Add(a);
    g.Add(b);
    ui->Tap({640, 460});
    ui->Tap({640, 260});
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    ui->Tap({640, 260});
    EXPECT_TRUE(b.isOn()) << "a group without switch-off keeps one on";
}

TEST_F(Widgets, ScrollListDragsContentAndCancelsTheButtonUnderTheFinger) {
    ScrollRect& list = MakeScrollList(*root, "List", {300, 200});
    RT(list).Place({0.5f, 0.5f}, {0, 0}, {300, 200});  // y 260..460
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        Button& row = MakeButton(list.content->gameObject(), ("Row " + std::to_string(i)).c_str(),
                                 "Row", {0, 50});
        rows.push_back(&row);
    }
    ui->Refresh();
    // Ten rows of 50, nine gaps of 8 and 12 more make 584, against a viewport of 200.
    EXPECT_NEAR(list.content->sizeDelta.y, 10 * 50 + 9 * 8 + 12, 1e-3);
    // Rows below the viewport are clipped out of hit testing.
    EXPECT_EQ(ui->HitTest({640, 250}), nullptr);
    // Pressed before scrolling, while Row 0 is in view. This is the single click that the check
    // after the drag allows for.
    EXPECT_TRUE(ui->PressButton("Row 0"));

    // The drag starts on a row and moves up by 120, so the content follows the finger upwards and
    // the position falls from 1, the top, towards 0, the bottom.
    ui->Drag({640, 300}, {640, 420}, 6);
    EXPECT_LT(list.verticalNormalizedPosition(), 1.0f);
    for (Button* r : rows)
        EXPECT_EQ(r->clickCount(), r == rows[0] ? 1 : 0) << "a drag is not a click";
    list.SetVerticalNormalizedPosition(0);
    ui->Refresh();
    // Scrolled to the end, the last row lies just above the viewport's lower edge at y 260.
    Graphic* bottom = ui->HitTest({600, 280});
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->gameObject().name(), "Row 9");

    // The scrollbar follows the view and drives it: its handle spans the visible share.
    Scrollbar* bar = list.verticalScrollbar;
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    // 200 / 584 makes the handle about a third of the track.
    EXPECT_NEAR(bar->size, 200.0f / list.content->sizeDelta.y, 1e-4);
    const float x = RT(*bar).ScreenRect().center().x;
    ui->Tap({x, 459});  // the top of the track
    EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1);
    ui->Drag({x, 459 - 10}, {x, 300}, 4);
    EXPECT_LT(list.verticalNormalizedPosition(), 0.4f);
    // Bar and list must agree however the view was moved, here by the bar itself.
    EXPECT_FLOAT_EQ(bar->value(), list.verticalNormalizedPosition());
}

TEST_F(Widgets, DropdownOpensAListAndChoosingSetsTheValue) {
    Dropdown& d = MakeDropdown(*root, "Region", {"eu", "us", "asia"});
    RT(d).Place({0.5f, 0.5f}, {0, 100}, {300, 52});  // y 434..486
    int changed = -1;
    d.onValueChanged.AddListener([&](int v) { changed = v; });
    ui->Tap({640, 460});
    ASSERT_TRUE(d.expanded());
    // The option rows were created by the tap above, so they are laid out before the next tap aims
    // at one.
    ui->Refresh();
    // Options hang below: 44 units each from the dropdown's bottom edge.
    ui->Tap({640, 434 - 44 - 22});
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(d.expanded());
    // The new label is read after a frame has run.
    app.Step(1 / 60.0f);
    EXPECT_EQ(ui->ShownText("Region"), "us");
    // A press outside an open list closes it without choosing.
    ui->Tap({640, 460});
    ui->Tap({10, 10});
    EXPECT_FALSE(d.expanded());
    EXPECT_EQ(d.value(), 1);
}

TEST_F(Widgets, TouchPadReportsThisFramesDrag) {
    GameObject& o = CreateUiObject(app, "Pad", root);
    o.GetComponent<RectTransform>()->Stretch();
    // The pad needs a graphic to receive touches. A fully transparent colour still takes them,
    // unlike a CanvasGroup with alpha 0.
    o.AddComponent<Image>().color = glm::vec4(0);
    auto& pad = o.AddComponent<TouchPad>();
    Input& in = Input::Of(app);
    in.InjectTouch(1, TouchPhase::Began, {500, 300});
    in.InjectTouch(1, TouchPhase::Moved, {510, 300});
    in.InjectTouch(1, TouchPhase::Moved, {530, 305});
    app.Step(1 / 60.0f);
    EXPECT_TRUE(pad.pressed());
    // Moves within a frame add up: (10, 0) and (20, 5) give (30, 5). The finger stays down in the
    // next frame, where the delta starts again from zero.
    EXPECT_EQ(pad.dragDelta(), glm::vec2(30, 5));
    app.Step(1 / 60.0f);
    EXPECT_EQ(pad.dragDelta(), glm::vec2(0)) << "no movement this frame";
    in.InjectTouch(1, TouchPhase::Ended, {530, 305});
    app.Step(1 / 60.0f);
    EXPECT_FALSE(pad.pressed());
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

class Teardown : public UiFixture {};

TEST_F(Teardown, DestroyingAFocusedFieldOrAnOpenListIsSafe) {
    InputField& f = MakeInputField(*root, "Field", "", 0);
    RT(f).Place({0.5f, 0.5f}, {0, 0}, {300, 56});
    ui->Tap({640, 360});
    ASSERT_TRUE(f.isFocused());
    // Destroyed while it holds the focus. After the step, focused() must be null rather than point
    // at the dead field, and the text injected next finds no receiver.
    app.Destroy(f.gameObject());
    app.Step(1 / 60.0f);
    EXPECT_EQ(ui->focused(), nullptr);
    Input::Of(app).InjectText("x");
    app.Step(1 / 60.0f);

    Dropdown& d = MakeDropdown(*root, "List", {"a", "b"});
    RT(d).Place({0.5f, 0.5f}, {0, 0}, {300, 52});
    ui->Tap({640, 360});
    ASSERT_TRUE(d.expanded());
    // Takes the canvas and the open list with it at once. The fixture's root and canvas pointers
    // must not be used after this, so the last check goes through ui.
    app.DestroyImmediate(*root);
    app.Step(1 / 60.0f);
    EXPECT_EQ(ui->FindWidget("List"), nullptr);
}

}  // namespace
}  // namespace uitest
