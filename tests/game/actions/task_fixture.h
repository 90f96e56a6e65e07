#pragma once
// A headless match slice for tasks: the local character, a row of stations
// with trigger volumes and outlines, the task manager with its panels and the
// interface system to press the mini-games' keys.

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/renderers.h"
#include "engine/ui/factory.h"
#include "engine/ui/ui_system.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_panels.h"
#include "game/actions/task_trigger.h"
#include "game/camera/off_screen_indicator.h"
#include "game/tasks/passcode/pass_code.h"
#include "tests/game/support/character_fixture.h"

struct TaskFixture : CharacterFixture {
    engine::ui::UiSystem& uiSys = engine::ui::AddInputAndUi(app);
    PlayerController* me = nullptr;
    TaskManager* tm = nullptr;
    OffScreenIndicator* ind = nullptr;
    struct UseCall {
        bool t;
        int index;
        TaskTrigger* station;
    };
    std::vector<UseCall> useCalls;

    // The hook records into this fixture, which goes before the App does.
    ~TaskFixture() override { TaskTrigger::UseTrig() = nullptr; }

    /// Stations 6 m apart along +X, each opening `panel`; the lights station at the end.
    void Setup(int stations, int panel = TaskPanels::kPassCode, bool imposter = false) {
        me = &Character({0, 0, -20});
        PlayerController::manager() = me;
        me->SetimImposter(imposter);
        tm = &TaskManager::Build(app, nullptr);
        tm->bartext = "TASKS ";
        ind = &app.CreateObject("Indicators").AddComponent<OffScreenIndicator>();
        tm->indicator = ind;
        for (int i = 0; i < stations; ++i) {
            tm->triggers.push_back(
                &Station("Station " + std::to_string(i), {6.0f * float(i), 0, 0}));
            tm->TaskIndex.push_back(panel);
        }
        tm->sabotagetask = &Station("Lights", {-6, 0, 0});
        tm->SabotageTaskIndex = panel;
        TaskTrigger::UseTrig() = [this](bool t, int index, TaskTrigger* s) {
            useCalls.push_back({t, index, s});
        };
        Frames(1);
    }

    TaskTrigger& Station(const std::string& name, glm::vec3 at) {
        engine::GameObject& o = app.CreateObject(name);
        o.transform().SetPosition(at);
        auto& t = o.AddComponent<TaskTrigger>();
        engine::GameObject& vol = app.CreateObject("Trigger", &o);
        vol.SetLayer(Layers::Trigger);
        vol.transform().SetLocalPosition({0, 1, 0});
        vol.AddComponent<engine::BoxCollider>(glm::vec3(1.8f, 2, 1.8f)).SetTrigger(true);
        vol.AddComponent<TaskTriggerVolume>().station = &t;
        engine::GameObject& console = app.CreateObject("Console", &o);
        console.AddComponent<engine::Outline>().SetEnabled(false);
        return t;
    }

    std::vector<int> Offered() const {
        std::vector<int> out;
        for (size_t i = 0; i < tm->triggers.size(); ++i)
            if (tm->triggers[i]->State() == TaskTrigState::InVisible ||
                tm->triggers[i]->State() == TaskTrigState::Visible)
                out.push_back(int(i));
        return out;
    }

    PassCode& Keypad() { return *tm->Task[TaskPanels::kPassCode]->GetComponent<PassCode>(); }

    /// Types `code` on the keypad and confirms, as a player would.
    void Type(const std::string& code) {
        for (char c : code) ASSERT_TRUE(uiSys.PressButton(std::string("Key") + c));
        ASSERT_TRUE(uiSys.PressButton("Enter"));
    }

    /// Opens offered station `i`, types the right code and waits for the fade to close it.
    void Finish(int i) {
        TaskTrigger* s = tm->triggers[size_t(i)];
        tm->InitailizeTask(s->index, s);
        Frames(1);
        Type(Keypad().code->text);
        Frames(40);
    }
};
