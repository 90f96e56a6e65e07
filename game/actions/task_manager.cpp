/*
 * Builds the task screen and runs the local player's tasks: stations are drawn at random, a
 * station opens its mini-game panel, and a success raises the progress toward the match goal.
 * Results reach TaskEndfun through the subscription to m_taskEnd; it counts the success, draws new
 * stations and has CloseTask run after a short fade. The instance pointer, the open-task flag and
 * the goal flag belong to the current app, where the static accessors find them. InitlizeMe has to
 * run before stations are offered, since it sets the goal and makes the first draw.
 */
#include "game/actions/task_manager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tweens.h"
#include "engine/ui/factory.h"
#include "game/actions/task_panels.h"
#include "game/actions/task_progress_share.h"
#include "game/actions/task_trigger.h"
#include "game/camera/off_screen_indicator.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/my_network.h"
#include "game/player/player_controller.h"

namespace {
// Kept in the app instead of in plain globals, so these values are reached through whichever app
// is current. Methods that may be called from outside a frame therefore open an App::Scope first.
struct TaskManagerStatics {
    TaskManager* instance = nullptr;
    bool InTask = false;
    bool Taskcompleted = false;
    std::function<void()> deActiveLightSabotage;
};
TaskManagerStatics& S() { return engine::App::Current().Statics<TaskManagerStatics>(); }

constexpr float kOpenFade = 1.3f;
constexpr float kSuccessFade = 0.5f;

// The component's object must already have a RectTransform; there is no test for null.
engine::ui::RectTransform& RectOf(engine::Component& c) {
    return *c.gameObject().GetComponent<engine::ui::RectTransform>();
}

void SetAlpha(engine::ui::Image* img, float a) {
    if (img) img->color.a = a;
}
}  // namespace

TaskManager*& TaskManager::instance() { return S().instance; }
bool& TaskManager::InTask() { return S().InTask; }
bool& TaskManager::Taskcompleted() { return S().Taskcompleted; }
std::function<void()>& TaskManager::DeActiveLightSabotage() { return S().deActiveLightSabotage; }

TaskManager& TaskManager::Build(engine::App& app, MatchMapScene* map) {
    namespace ui = engine::ui;
    // The built-in panels have to be registered before the loop below walks the registry.
    TaskPanels::RegisterBuiltins();
    ui::Canvas& canvas = ui::MakeCanvas(app, "TaskCanvas", {1280, 720}, 20);
    engine::GameObject& root = canvas.gameObject();
    auto& tm = root.AddComponent<TaskManager>();

    // Bar across the top; the HUD may hand its own slider and text instead.
    ui::Slider& bar = ui::MakeSlider(root, "TaskBar", 0, 1, 0);
    RectOf(bar).Place({0.5f, 1}, {0, -36}, {520, 28});
    bar.interactable = false;
    ui::Text& text = ui::MakeText(bar.gameObject(), "counter", "", ui::style::kSmall,
                                  ui::TextAnchor::MiddleCenter);
    RectOf(text).Stretch();
    tm.Progressbar = &bar;
    tm.counter = &text;

    engine::GameObject& panels = app.CreateObject("TaskPanels", &root);
    panels.AddComponent<ui::RectTransform>().Stretch();
    // Dims the match behind an open mini-game; it is shown and hidden with the panels.
    auto& dim = panels.AddComponent<ui::Image>();
    dim.color = {0, 0.01f, 0.03f, 0.55f};
    tm.m_dim = &dim;
    panels.SetActive(false);
    // A panel's registered index is its slot in Task, and unused slots stay null. Panels 0, 1 and
    // 4 give five slots with 2 and 3 empty, which is why the loops over Task test every pointer.
    for (const auto& [index, entry] : TaskPanels::All()) {
        // The list grows to fit the highest index, so this bound keeps it at 65 slots or fewer.
        if (index < 0 || index > 64) continue;
        engine::GameObject& p = entry.build(panels);
        p.SetActive(false);
        if (tm.Task.size() <= static_cast<size_t>(index))
            tm.Task.resize(static_cast<size_t>(index) + 1, nullptr);
        tm.Task[static_cast<size_t>(index)] = &p;
    }

    // The fade covers the panels but never takes their taps.
    engine::GameObject& fade = app.CreateObject("fadePanel", &root);
    fade.AddComponent<ui::RectTransform>().Stretch();
    auto& fadeImg = fade.AddComponent<ui::Image>();
    fadeImg.color = {0.01f, 0.03f, 0.07f, 1};
    fadeImg.raycastTarget = false;
    fade.SetActive(false);
    tm.fadePanel = &fadeImg;

    ui::Button& close = ui::MakeButton(root, "closebut", "X", {72, 72}, {0.78f, 0.22f, 0.25f, 1});
    // On the cards' top-right corner, clear of the HUD's corner buttons, and inside a
    // portrait screen too (its canvas is 720 units wide there).
    RectOf(close).Place({0.5f, 0.5f}, {300, 296}, {72, 72});
    tm.closebut = &close;

    tm.audioSource = &root.AddComponent<engine::AudioSource>();
    // Stations are bound before Start, which copies the panel numbers collected here onto them.
    // Without a map the manager is built with no stations.
    if (map) tm.BindStations(*map);
    return tm;
}

void TaskManager::BindStations(MatchMapScene& map) {
    // Components already present are reused, so binding the same object again refreshes its values
    // without adding a second trigger, outline or relay. A missing object yields null.
    auto bind = [](engine::GameObject* o, const MapStation& s) -> TaskTrigger* {
        if (!o) return nullptr;
        auto* t = o->GetComponent<TaskTrigger>();
        if (!t) t = &o->AddComponent<TaskTrigger>();
        t->pos = s.pos;
        t->rot = s.rot;
        t->offset = s.offset;
        t->RadiusAroundTarget = s.RadiusAroundTarget;
        if (engine::GameObject* console = o->Find("Console"))
            if (!console->GetComponent<engine::Outline>())
                console->AddComponent<engine::Outline>().SetEnabled(false);
        if (engine::GameObject* vol = o->Find("Trigger")) {
            auto* relay = vol->GetComponent<TaskTriggerVolume>();
            if (!relay) relay = &vol->AddComponent<TaskTriggerVolume>();
            relay->station = t;
        }
        return t;
    };
    triggers.clear();
    TaskIndex.clear();
    const auto& stations = map.map().stations;
    for (size_t i = 0; i < map.triggers.size() && i < stations.size(); ++i) {
        triggers.push_back(bind(map.triggers[i], stations[i]));
        TaskIndex.push_back(stations[i].panel);
    }
    std::erase(triggers, nullptr);
    sabotagetask = bind(map.sabotagetask, map.map().sabotagetask);
    SabotageTaskIndex = map.map().sabotagetask.panel;
}

float TaskManager::CurrentProgress() const {
    // Without a goal the share is 0, which avoids a division by zero; 3 of 12 tasks give 0.25.
    return MaxTask > 0 ? static_cast<float>(Progress) / static_cast<float>(MaxTask) : 0.0f;
}

void TaskManager::UseHudBar(engine::ui::Slider* bar, engine::ui::Text* text) {
    // The earlier bar is hidden only when a different one replaces it, so passing the same bar
    // twice leaves it visible.
    if (Progressbar && Progressbar != bar) Progressbar->gameObject().SetActive(false);
    Progressbar = bar;
    counter = text;
    ProgressUpdate(Progress);
}

void TaskManager::Awake() {
    instance() = this;
    // The flags live in the app and can still hold values from an earlier match, so a new manager
    // lowers them.
    InTask() = false;
    Taskcompleted() = false;
    // This callback holds the manager's own pointer and must be cleared before the manager is
    // gone; OnDestroy does that.
    MyNetwork::LocalTaskProgress() = [this] { return Progress; };
    // The match end closes an open mini-game and its win check reads the goal flag.
    GameManager::hooks().closeTaskPanel = [] {
        if (TaskManager* tm = instance()) tm->CloseTask();
    };
    GameManager::hooks().tasksComplete = [] { return Taskcompleted(); };
    // The share exists only online. In the other modes m_share stays unset and successes count
    // locally alone.
    if (GameData::mode() == NetworkMode::Online)
        m_share = &gameObject().AddComponent<TaskProgressShare>();
}

void TaskManager::Start() {
    // CloseTask sets the value back to false, so the next success is a change again and reaches
    // TaskEndfun.
    m_taskEndSub = m_taskEnd.changed.Subscribe([this](bool v) { TaskEndfun(v); });
    if (closebut) {
        closebut->onClick.AddListener([this] { CloseTask(); });
        closebut->gameObject().SetActive(false);
    }
    for (size_t i = 0; i < triggers.size() && i < TaskIndex.size(); ++i)
        triggers[i]->index = TaskIndex[i];
    if (sabotagetask) sabotagetask->index = SabotageTaskIndex;
}

void TaskManager::OnDestroy() {
    if (m_taskEndSub) m_taskEnd.changed.Unsubscribe(m_taskEndSub);
    // The character may already be gone (scene teardown): unsubscribe only from a living one.
    if (m_imposterSub && m_imposterObject)
        if (engine::GameObject* o = app().ObjectById(m_imposterObject))
            if (auto* pc = o->GetComponent<PlayerController>())
                pc->OnImposterChange().Unsubscribe(m_imposterSub);
    m_imposterSub = 0;
    // When a newer manager has already taken the slot in Awake, the hooks belong to it and must
    // not be cleared by the old one.
    if (instance() == this) {
        instance() = nullptr;
        MyNetwork::LocalTaskProgress() = nullptr;
        GameManager::hooks().closeTaskPanel = nullptr;
        GameManager::hooks().tasksComplete = nullptr;
    }
}

bool TaskManager::LocalIsImposter() const {
    PlayerController* me = PlayerController::manager();
    // With no local player the answer is false, so tasks are handed out as for a crew member.
    return me && me->imImposter();
}

void TaskManager::InitlizeMe() {
    if (MyNetwork* n = MyNetwork::net()) {
        Progress = n->TaskProgress();
        n->CalaculateMaxTask();
    }
    // The room's goal is taken over only when it is positive; otherwise the manager keeps the
    // MaxTask it has.
    if (MyNetwork::MaxTask() > 0) MaxTask = MyNetwork::MaxTask();
    engine::Random& rnd = app().random();
    const int n = static_cast<int>(triggers.size());
    if (n > 0) {
        // These are only starting values for the draw below, which leaves out task2 when it picks
        // the first station. The two may be equal here.
        task1 = rnd.Range(0, n);
        task2 = rnd.Range(0, n);
    }
    if (indicator && sabotagetask)
        indicator->indicator3.Target = &sabotagetask->gameObject().transform();
    GetRandomTasks();
    // Subscribes once, even if this method runs again. The object's id is kept so that OnDestroy
    // can check whether the character still exists.
    if (PlayerController* me = PlayerController::manager(); me && !m_imposterSub) {
        m_imposterSub = me->OnImposterChange().Subscribe([this](bool v) { ImposterChange(v); });
        m_imposterObject = me->gameObject().id();
    }
    ProgressUpdate(Progress);
}

void TaskManager::InitailizeTask(int index, TaskTrigger* station) {
    engine::App::Scope scope(app());  // the use button may call from outside a frame
    // The index is checked before anything changes, so a bad panel number leaves the player's
    // input, camera and current panel as they were.
    if (index < 0 || static_cast<size_t>(index) >= Task.size() ||
        !Task[static_cast<size_t>(index)]) {
        engine::log::Error("task station opens panel {}, which has no mini-game; not opened",
                           index);
        return;
    }
    // Remembered so that TaskEndfun can mark this station finished and tell whether it was the
    // lights repair.
    trig = station;
    for (engine::GameObject* p : Task)
        if (p) p->SetActive(false);
    // The dim image sits on the parent of all panels, so the parent has to be active for the
    // chosen panel to appear.
    if (m_dim) m_dim->gameObject().SetActive(true);
    currentIndex = index;
    engine::GameObject& panel = *Task[static_cast<size_t>(index)];
    panel.SetActive(true);
    panel.SendMessage("Init", {}, false);
    PlayerController* me = PlayerController::manager();
    // Movement stays off while the panel is open; CloseTask gives it back along with the camera.
    if (me) me->SetCanInput(false);
    if (closebut) closebut->gameObject().SetActive(true);
    if (me) me->ChangeCam(CamMode::TopDown);
    InTask() = true;
    if (fadePanel) {
        fadePanel->gameObject().SetActive(true);
        // An earlier fade is stopped first, or two would write the same alpha. The new one runs
        // from opaque to clear in 1.3 s and is tied to the fade object so that Kill can find it.
        engine::tween::Kill(fadePanel->gameObject());
        SetAlpha(fadePanel, 1);
        engine::ui::Image* img = fadePanel;
        engine::tween::Value(1, 0, kOpenFade, [img](float a) {
            SetAlpha(img, a);
        }).SetTarget(fadePanel->gameObject());
    }
}

void TaskManager::CloseTask() {
    // Lowering the value leads back into TaskEndfun with false, which only redraws the progress.
    if (m_taskEnd) SetTaskEnd(false);
    InTask() = false;
    // The cast turns a negative index into a very large number, so this one comparison rejects
    // both ends of the range. The panel gets its "Clear" message before it is hidden.
    if (static_cast<size_t>(currentIndex) < Task.size() && Task[static_cast<size_t>(currentIndex)])
        Task[static_cast<size_t>(currentIndex)]->SendMessage("Clear", {}, false);
    for (engine::GameObject* p : Task)
        if (p) p->SetActive(false);
    if (m_dim) m_dim->gameObject().SetActive(false);
    PlayerController* me = PlayerController::manager();
    if (me && !me->CanInput()) me->SetCanInput(true);
    if (closebut) closebut->gameObject().SetActive(false);
    if (me) me->ResetCam();
    if (fadePanel) {
        // Stops a running fade so that it does not keep writing to the hidden image.
        engine::tween::Kill(fadePanel->gameObject());
        fadePanel->gameObject().SetActive(false);
    }
}

void TaskManager::TaskEndfun(bool success) {
    engine::App::Scope scope(app());  // raised by a panel, perhaps from a pointer report
    // The steps below depend on their order: the station is marked finished before the new draw,
    // so that it is not offered again, and the panel closes only after the fade.
    if (success) {
        if (fadePanel) {
            fadePanel->gameObject().SetActive(true);
            engine::tween::Kill(fadePanel->gameObject());
            engine::ui::Image* img = fadePanel;
            engine::tween::Value(0, 1, kSuccessFade, [img](float a) { SetAlpha(img, a); })
                .SetTarget(fadePanel->gameObject())
                .OnComplete([this] { CloseTask(); });
        } else {
            // With no fade image the closing still waits the same 0.5 s.
            Invoke(kSuccessFade, [this] { CloseTask(); });
        }
        const NetworkMode mode = GameData::mode();
        // In free play a solved station is not marked finished and can be used again.
        if (mode != NetworkMode::FreePlay && trig) trig->SetState(TaskTrigState::Finish);
        // Worked out before the sabotage is ended below, because ending it can clear
        // insabotagetask.
        const bool lightsRepair = insabotagetask && trig && trig == sabotagetask;
        // A lights repair does not count toward the goal, and the count stops at the goal: at 11
        // of 12 a success gives 12, and a further one changes nothing.
        if (!lightsRepair && Progress < MaxTask) {
            ++Progress;
            if (m_share) m_share->AddSuccess();
        }
        GetRandomTasks();
        if (lightsRepair) {
            if (auto& end = DeActiveLightSabotage()) end();
        }
        if (audioSource)
            if (auto clip = engine::Audio::Of(app()).Clip("success"))
                audioSource->PlayOneShot(clip);
        if (taskDoneCue) taskDoneCue(lightsRepair);
    }
    // Online the success was handed to the share above, which publishes it with an
    // expected-value write and retries a refused one; the bar follows the room.
    ProgressUpdate(Progress);
}

void TaskManager::AddBotProgress() {
    // Counts like a player's success, with the same upper limit and the same share online, but
    // touches no panel, station or arrow.
    if (Progress < MaxTask) {
        ++Progress;
        if (m_share) m_share->AddSuccess();
    }
    ProgressUpdate(Progress);
}

void TaskManager::ProgressUpdate(int p) {
    // A new value is taken only while the goal is not reached. At 5 of 12 a call with 7 gives 7;
    // at 12 of 12 a late call with 11 leaves 12, so a finished goal does not slip back.
    if (Progress < MaxTask) Progress = p;
    if (Progressbar) Progressbar->SetValueWithoutNotify(CurrentProgress());
    if (counter) counter->text = bartext + std::to_string(Progress) + "/" + std::to_string(MaxTask);
    // Raises the flag that the match's win check reads through its hook; this method never lowers
    // it.
    if (Progress >= MaxTask) Taskcompleted() = true;
}

void TaskManager::HideArrow(int which) {
    if (!indicator) return;
    // Any value other than 1 means the second arrow.
    Indicator& ind = which == 1 ? indicator->indicator1 : indicator->indicator2;
    ind.IsActive = false;
}

void TaskManager::Indicate1(int j) {
    if (j < 0 || static_cast<size_t>(j) >= triggers.size()) return;
    if (indicator) {
        indicator->indicator1.Target = &triggers[static_cast<size_t>(j)]->gameObject().transform();
        indicator->indicator1.IsActive = true;
    }
    // InVisible is the state given to a station on offer and InActive that of one put away. It is
    // set even when there is no indicator to point at the station.
    triggers[static_cast<size_t>(j)]->SetState(TaskTrigState::InVisible);
}

void TaskManager::Indicate2(int j) {
    if (j < 0 || static_cast<size_t>(j) >= triggers.size()) return;
    if (indicator) {
        indicator->indicator2.Target = &triggers[static_cast<size_t>(j)]->gameObject().transform();
        indicator->indicator2.IsActive = true;
    }
    triggers[static_cast<size_t>(j)]->SetState(TaskTrigState::InVisible);
}

int TaskManager::ReturnUnFinishTask(int exclude) {
    std::vector<int> open;
    // Finished stations and the excluded one are left out, so -1 can also mean that the excluded
    // station is the only one open. With stations 0 to 2, 0 finished and 2 excluded, the result is
    // 1.
    for (int i = 0; i < static_cast<int>(triggers.size()); ++i)
        if (i != exclude && triggers[static_cast<size_t>(i)]->State() != TaskTrigState::Finish)
            open.push_back(i);
    if (open.empty()) return -1;
    return open[static_cast<size_t>(app().random().Range(0, static_cast<int>(open.size())))];
}

void TaskManager::GetRandomTasks() {
    if (triggers.empty()) return;
    // Two rounds at most: the second starts after every station was finished.
    for (int round = 0; round < 2; ++round) {
        // An imposter is given no tasks; ImposterChange puts the stations away when the role is
        // taken on.
        if (LocalIsImposter()) return;
        const NetworkMode mode = GameData::mode();
        if (mode == NetworkMode::FreePlay || mode == NetworkMode::Missions) {
            // Free play and missions offer every station at once, with no draw. Free play also
            // hides both arrows, while missions leave them as they are.
            for (TaskTrigger* t : triggers) t->SetState(TaskTrigState::InVisible);
            if (sabotagetask) sabotagetask->SetState(TaskTrigState::InVisible);
            if (mode != NetworkMode::Missions) {
                HideArrow(1);
                HideArrow(2);
            }
            return;
        }
        // The first pick avoids the second arrow's old station and the second avoids the first
        // pick, so the arrows never share one. With arrows on 2 and 5 and 2 finished, the first
        // may move to 0; the second is then drawn from all open stations but 0, so it may leave 5.
        const int a = ReturnUnFinishTask(task2);
        if (a == -1)
            HideArrow(1);
        else {
            task1 = a;
            Indicate1(a);
        }
        const int b = ReturnUnFinishTask(task1);
        if (b == -1)
            HideArrow(2);
        else {
            task2 = b;
            Indicate2(b);
        }
        for (int i = 0; i < static_cast<int>(triggers.size()); ++i) {
            if (i == a || i == b) continue;
            TaskTrigger* t = triggers[static_cast<size_t>(i)];
            // Finished stations keep their state so that later draws skip them, and those already
            // put away are not set again.
            if (t->State() != TaskTrigState::Finish && t->State() != TaskTrigState::InActive)
                t->SetState(TaskTrigState::InActive);
        }
        // One pick is enough to stop, as happens when a single station is left. Without any, all
        // stations lose their finished state below and the second round can draw from them.
        if (a != -1 || b != -1) return;
        for (TaskTrigger* t : triggers)
            if (t->State() != TaskTrigState::InActive) t->SetState(TaskTrigState::InActive);
    }
}

void TaskManager::ImposterChange(bool v) {
    if (v) {
        for (TaskTrigger* t : triggers)
            if (t->State() != TaskTrigState::Finish && t->State() != TaskTrigState::InActive)
                t->SetState(TaskTrigState::InActive);
        HideArrow(1);
        HideArrow(2);
        return;
    }
    // SabotageTask records a running sabotage even for an imposter, so a player who loses that
    // role midway gets the repair station and its arrow now.
    if (insabotagetask) SabotageTask();
    GetRandomTasks();
}

void TaskManager::SabotageTask() {
    if (!LocalIsImposter()) {
        if (indicator) indicator->indicator3.IsActive = true;
        if (sabotagetask) sabotagetask->SetState(TaskTrigState::InVisible);
    }
    // Set for both roles, unlike the arrow and the station above, because the role may change
    // before the sabotage ends.
    insabotagetask = true;
}

void TaskManager::DeActiveSabotageTask() {
    // An imposter was shown neither arrow nor station by SabotageTask, so clearing the flag is
    // enough.
    if (LocalIsImposter()) {
        insabotagetask = false;
        return;
    }
    if (indicator) indicator->indicator3.IsActive = false;
    insabotagetask = false;
    if (sabotagetask) sabotagetask->SetState(TaskTrigState::InActive);
}
