// The once-per-second countdown widget: ticks and their events, the end value,
// pause and resume with the interrupted second counted, and the mm:ss text.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "game/ui/ui_timer.h"

namespace {

class UITimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope.emplace(app);
        engine::GameObject& o = engine::ui::CreateUiObject(app, "Timer", nullptr);
        text = &engine::ui::MakeText(o, "Text", "", 20, engine::ui::TextAnchor::MiddleCenter);
        timer = &o.AddComponent<UITimer>();
        // Each tick adds this step to the value, so a start at 3 goes 2, 1, 0.
        timer->changeStep = -1;
        timer->OnValueChanged.Subscribe([this](int v) { values.push_back(v); });
        timer->OnEnd.Subscribe([this] { ++ends; });
        app.Step(0.02f);
    }
    void Run(float seconds) { app.RunFor(seconds, 0.02f); }

    // Declared ahead of scope, so it is built first and destroyed last; scope is made from it and
    // must go before it.
    engine::App app{engine::AppConfig{.name = "timer"}};
    std::optional<engine::App::Scope> scope;
    engine::ui::Text* text = nullptr;
    UITimer* timer = nullptr;
    std::vector<int> values;
    int ends = 0;
};

TEST_F(UITimerTest, CountsDownOncePerSecondAndEndsExactlyAtTheEndValue) {
    timer->StartTimer(3);
    EXPECT_EQ(text->text, "00:03") << "shown at once";
    // 0.95 s stops short of the first tick and the next 0.1 s carries it to 1.05 s, a margin wider
    // than one 0.02 s step. The 3 s after that reach 4.05 s, a full second past the last tick, so
    // a fourth tick or a second end event would show.
    Run(0.95f);
    EXPECT_TRUE(values.empty());
    Run(0.1f);
    EXPECT_EQ(values, std::vector<int>{2});
    Run(3.0f);
    EXPECT_EQ(values, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timer->IsEnabled());
    EXPECT_EQ(text->text, "00:00");
}

TEST_F(UITimerTest, AResumeCountsTheInterruptedSecondAndTicksAtOnce) {
    timer->StartTimer(10);
    Run(1.5f);
    ASSERT_EQ(values, std::vector<int>{9});
    timer->PauseTimer();
    Run(5.0f);
    EXPECT_EQ(timer->Value(), 9) << "paused: no ticks";
    timer->ResumeTimer();
    app.Step(0.02f);
    EXPECT_EQ(values, (std::vector<int>{9, 8})) << "the interrupted second counts as elapsed";
    // The next second is measured from the tick at resume: 0.9 s is still inside it and 1.1 s is
    // past it.
    Run(0.9f);
    EXPECT_EQ(timer->Value(), 8);
    Run(0.2f);
    EXPECT_EQ(timer->Value(), 7);
}

TEST_F(UITimerTest, AnEndHandlerMayStartItAgainAndTheOldRoutineStaysStopped) {
    // This is added to the counting handler from SetUp, so both run on the same end event and
    // StartTimer is called from inside it.
    timer->OnEnd.Subscribe([this] { timer->StartTimer(2); });
    timer->StartTimer(1);
    Run(1.05f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(timer->Value(), 2);
    Run(1.0f);
    EXPECT_EQ(timer->Value(), 1) << "one tick per second, not two";
}

TEST(UITimerFormat, MinutesAndSecondsOfTheValueWithinTheHour) {
    engine::App app{engine::AppConfig{.name = "format"}};
    engine::App::Scope s(app);
    UITimer& t = app.CreateObject("t").AddComponent<UITimer>();
    // Whole hours drop out of the text: 3661 is 1 h, 1 min and 1 s and shows 01:01, and 3600 reads
    // the same as 0.
    for (auto [v, shown] : std::vector<std::pair<int, const char*>>{
             {0, "00:00"}, {37, "00:37"}, {75, "01:15"}, {120, "02:00"}, {3600, "00:00"}, {3661, "01:01"}}) {
        t.StartTimer(v);
        EXPECT_EQ(t.FormattedValue(), shown) << v;
    }
}

}  // namespace
