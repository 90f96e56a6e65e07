/*
 * Steps a number once a second in a routine and writes it to a text widget. Starting and resuming
 * first halt the old routine, then launch Tick with the current generation number. Tick changes
 * the value, raises OnValueChanged and ends the run when endValue is reached.
 */
#include "game/ui/ui_timer.h"

#include <fmt/format.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"

void UITimer::Awake() {
    if (!TimerText) {
        std::vector<engine::GameObject*> todo(gameObject().children().begin(),
                                              gameObject().children().end());
        // Breadth-first search for the nearest Text below this object. It goes by index because
        // push_back may reallocate the list.
        for (size_t i = 0; i < todo.size() && !TimerText; ++i) {
            TimerText = todo[i]->GetComponent<engine::ui::Text>();
            for (engine::GameObject* c : todo[i]->children()) todo.push_back(c);
        }
    }
}

void UITimer::Start() {
    if (!runner) runner = this;
}

// The routine may belong to another component, which could outlive this timer and go on ticking
// it.
void UITimer::OnDestroy() { Halt(); }

void UITimer::SetValue(int v) {
    m_value = v;
    if (TimerText) TimerText->text = FormatValue();
}

void UITimer::Halt() {
    // The new number makes a Tick that is still running leave its loop. The routine is stopped on
    // the component that started it, as runner may have changed since.
    ++m_generation;
    if (m_routine && m_routineOwner) m_routineOwner->StopRoutine(m_routine);
    m_routine = 0;
    m_routineOwner = nullptr;
}

void UITimer::StartTimer(int value) {
    Halt();
    if (!runner) runner = this;
    m_enabled = true;
    SetValue(value);
    m_routineOwner = runner;
    m_routine = runner->StartRoutine(Tick(m_generation, false));
}

void UITimer::PauseTimer() {
    m_enabled = false;
    Halt();
}

void UITimer::StopTimer() {
    m_enabled = false;
    Halt();
}

void UITimer::ResumeTimer() {
    Halt();
    if (!runner) runner = this;
    m_enabled = true;
    // The interrupted second counts as elapsed: the first tick comes at once.
    m_routineOwner = runner;
    m_routine = runner->StartRoutine(Tick(m_generation, true));
}

engine::Routine UITimer::Tick(int generation, bool skipFirstWait) {
    bool skip = skipFirstWait;
    // Seconds counted from the start, not from each late frame, so the clock does not drift.
    double due = app().time().time();
    while (m_enabled && generation == m_generation) {
        if (!skip) {
            // Started at 10.0, ticks fall due at 11.0 and 12.0, even if the first is handled at
            // 11.3.
            due += 1.0;
            co_await engine::WaitUntil{[this, due] { return app().time().time() >= due - 1e-4; }};
        }
        skip = false;
        if (!m_enabled || generation != m_generation) break;
        SetValue(m_value + changeStep);
        OnValueChanged.Invoke(m_value);
        // Only an exact match ends the run, so changeStep has to land on endValue.
        if (m_value == endValue) OnTimerEnded();
    }
}

void UITimer::OnTimerEnded() {
    // Stopping comes first, so an OnEnd listener can call StartTimer without its new run being
    // halted.
    StopTimer();
    OnEnd.Invoke();
}

std::string UITimer::FormatValue() const {
    // Whole hours are dropped: 3725 leaves 125 and shows 02:05.
    const int v = m_value % 3600;
    return fmt::format("{:02}:{:02}", v / 60, v % 60);
}
