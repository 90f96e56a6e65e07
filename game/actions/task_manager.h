#pragma once
// The local player's tasks: which stations are offered, opening and closing
// a station's mini-game panel with the fade, the success sequence, the
// progress bar and the shared count, and the lights-repair station.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/observed.h"
#include "game/actions/task_trig_state.h"

namespace engine {
class App;
class AudioSource;
class GameObject;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
class MatchMapScene;
class OffScreenIndicator;
class TaskProgressShare;
class TaskTrigger;

class TaskManager : public engine::Component {
public:
    /// The match scene's task manager of the current App.
    static TaskManager*& instance();
    /// A mini-game is open.
    static bool& InTask();
    /// Progress has reached the goal; read by the win check.
    static bool& Taskcompleted();
    /// Ends a lights sabotage for everyone; the sabotage controller installs it.
    static std::function<void()>& DeActiveLightSabotage();

    /// Builds the task canvas (panels of every registered mini-game, the close
    /// button, the fade, the bar) on a new object and binds the map's stations.
    static TaskManager& Build(engine::App& app, MatchMapScene* map);
    /// Puts a TaskTrigger (with its outline and volume relay) on every station of the map.
    void BindStations(MatchMapScene& map);

    std::vector<engine::GameObject*> Task;  ///< panels by panel index (null where none)
    engine::ui::Button* closebut = nullptr;
    std::string bartext = "TASKS ";
    int MaxTask = 10;
    bool TaskEnd() const { return m_taskEnd; }
    void SetTaskEnd(bool v) { m_taskEnd.Set(v); }
    engine::Event<bool>& OnTaskEnd() { return m_taskEnd.changed; }
    std::vector<TaskTrigger*> triggers;
    std::vector<int> TaskIndex;
    TaskTrigger* sabotagetask = nullptr;
    int SabotageTaskIndex = 2;
    engine::ui::Image* fadePanel = nullptr;
    int currentIndex = 0;
    int Progress = 0;
    TaskTrigger* trig = nullptr;
    bool insabotagetask = false;
    /// The on-screen cue of a finished task (true: the lights repair); the HUD plugs it in.
    std::function<void(bool lightsRepair)> taskDoneCue;
    OffScreenIndicator* indicator = nullptr;
    int task1 = 0;
    int task2 = 1;
    engine::ui::Slider* Progressbar = nullptr;
    engine::ui::Text* counter = nullptr;
    engine::AudioSource* audioSource = nullptr;
    float CurrentProgress() const;
    /// Shows progress on the HUD's own bar and text instead of the task canvas's bar (hidden then).
    void UseHudBar(engine::ui::Slider* bar, engine::ui::Text* text);

    void InitlizeMe();
    /// Opens mini-game panel `index` for `station` (the use button's call).
    void InitailizeTask(int index, TaskTrigger* station);
    void CloseTask();
    void TaskEndfun(bool success);
    void ProgressUpdate(int p);
    /// A bot's counted visit: one more for the crew (online the share publishes it).
    void AddBotProgress();
    void GetRandomTasks();
    int ReturnUnFinishTask(int exclude);
    void ImposterChange(bool v);
    void SabotageTask();
    void DeActiveSabotageTask();
    void Indicate1(int j);
    void Indicate2(int j);
    /// Online: the room's shared count (null in the other modes).
    TaskProgressShare* share() const { return m_share; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool LocalIsImposter() const;
    void HideArrow(int which);
    engine::Observed<bool> m_taskEnd{false};
    engine::SubscriptionId m_taskEndSub = 0;
    engine::SubscriptionId m_imposterSub = 0;
    std::uint64_t m_imposterObject = 0;  // the character's object id
    TaskProgressShare* m_share = nullptr;
    engine::ui::Image* m_dim = nullptr;
};
