#pragma once
// A once-per-second countdown (or count-up) shown as mm:ss in a text widget: the
// find-blocks match clock and the bot-room lobby countdown.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Text;
}

class UITimer : public engine::Component {
public:
    engine::Event<> OnEnd;
    engine::Event<int> OnValueChanged;
    /// The component whose routine drives the ticks; the timer itself when none is set.
    engine::Component* runner = nullptr;
    int changeStep = 1;
    int endValue = 0;
    engine::ui::Text* TimerText = nullptr;

    int Value() const { return m_value; }
    bool IsEnabled() const { return m_enabled; }
    std::string FormattedValue() const { return FormatValue(); }

    void StartTimer(int value);
    void PauseTimer();
    void ResumeTimer();
    void StopTimer();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    virtual void OnTimerEnded();
    virtual std::string FormatValue() const;

private:
    void SetValue(int v);
    void Halt();
    engine::Routine Tick(int generation, bool skipFirstWait);

    int m_value = 0;
    bool m_enabled = false;
    engine::RoutineId m_routine = 0;
    engine::Component* m_routineOwner = nullptr;
    /// Each started routine knows its number; a stopped one never ticks again.
    int m_generation = 0;
};
