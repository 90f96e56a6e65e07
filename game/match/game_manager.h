#pragma once
// The match scene's manager: the full-screen windows of a match (role,
// ejection, no-ejection, end), the once-per-second win check on the master
// client and leaving a finished match. One per match scene, reached through
// `manager()`; its flags are per-App statics that the scene's creation clears.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/match/arrange_players.h"
#include "game/match/network_mode.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine
class GameData;
class PlayerController;
class VotingPanel;
class PreviewFigure;

class GameManager : public engine::Component {
public:
    static GameManager*& manager();
    static bool& GameStart();
    static bool& GameEnd();
    static bool& inloading();
    static bool& PlayAgain();
    /// Humans in the room when the online match was started; the room's start writes it (10 until
    /// then).
    static int& PlayerCountOnStart();

    /// What later parts of the match plug in; each is optional.
    struct Hooks {
        /// HUD demo mode (action buttons hidden, camera in its demo pose).
        std::function<void(bool)> demoMode;
        /// Closes an open task mini-game.
        std::function<void()> closeTaskPanel;
        /// Whether the crew's tasks are all done; default: progress reached MaxTask.
        std::function<bool()> tasksComplete;
        /// Online: removes this client's (and, on the master, the room's) networked objects.
        std::function<void(bool everything)> destroyNetworkObjects;
        /// The mode whose win rules the check applies; default: the current mode (the
        /// simulator plays the online rules in a local match).
        std::function<NetworkMode()> winRules;
    };
    static Hooks& hooks();

    // Designer data.
    std::vector<engine::Transform*> spawnPoints;
    std::vector<engine::Transform*> freeplayspawnPoints;
    int myindex = 0;
    engine::GameObject* imposter = nullptr;
    engine::GameObject* crewmate = nullptr;
    engine::GameObject* freeplay = nullptr;
    engine::GameObject* playerwindow = nullptr;
    engine::GameObject* _10player = nullptr;
    engine::GameObject* _30player = nullptr;
    std::vector<PreviewFigure*> _10Players;
    std::vector<PreviewFigure*> _30Players;
    std::vector<ArrangePlayers*> players_arrange;
    engine::GameObject* imposterfalling = nullptr;
    engine::GameObject* imposterfallingpanel = nullptr;
    PreviewFigure* fallingPlayer = nullptr;
    glm::vec3 fallingplayerpos{0};
    engine::GameObject* noOneEjected = nullptr;
    engine::GameObject* noOneEjectedPanel = nullptr;
    engine::GameObject* GameEndObj = nullptr;
    engine::GameObject* sabotagepanel = nullptr;
    engine::ui::Text* gameendtxt = nullptr;
    engine::ui::Text* impostercounttxt = nullptr;
    engine::ui::Text* imposterejectedtxt = nullptr;
    engine::ui::Text* noejectedtxt = nullptr;
    engine::GameObject* reconnecting_panel = nullptr;
    engine::ui::Text* reconect_text = nullptr;
    engine::ui::Image* darkimg = nullptr;
    /// Draws the preview figures into the windows; off while no window shows them.
    engine::Component* stageCamera = nullptr;
    GameData* data = nullptr;
    VotingPanel* pane = nullptr;
    bool executresult = true;
    float overtimer = 5;
    float charWait = 0.05f;

    // Run-time.
    std::vector<PlayerController*> players;
    std::vector<PreviewFigure*>* VisualPlayers = &_10Players;
    float elapsed = 0;
    bool over = false;
    bool startAnim = false;

    engine::Transform* myspawnppoint() const;

    void RealtimePlayers(std::vector<PlayerController*>& list);
    void StartWindow();
    void DisableWindow();
    void ImposterEjected(int _color, int avat, const std::string& txt);
    void _noOneEjected(const std::string& text);
    void GameOver(bool impwin);
    void ResetAllPlayers();
    void DoFade(float v);
    void ExitFrommatch();
    void PlayAgainMatch();
    void TillLeaveRoom();
    static bool CanShowAd();
    int Impostercount() const;
    int Crewmatecount() const;
    /// Starts typing `text` into `label` (one running text at a time).
    void DoTextAnim(engine::ui::Text* label, std::string text);

    /// The win rules in their order: who won (true: the imposters), or nothing yet.
    enum class Outcome { None, CrewWins, ImpostersWin, ImpostersParity };
    static Outcome Decide(int impostersAlive, int crewAlive, int humansAtStart, bool tasksComplete,
                          NetworkMode mode);

    /// The humans in the room when the match started (10 outside online matches).
    int HumansAtStart() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void WinCheck();
    void TextAnimStep(float dt);
    void HideWindows();
    void DemoMode(bool on);
    void LayOut();
    void UseFigureSet(bool thirty);
    void DressFigure(PreviewFigure& f, int avatar, const std::vector<std::string>& materials,
                     int color, const std::string& name);

    /// What the counts use: each character of the last refresh with the flags it last had, so
    /// one that has left since still counts as it was (and is never read after it is gone).
    struct Counted {
        std::uint64_t id = 0;
        bool imposter = false;
        bool alive = false;
    };
    mutable std::vector<Counted> m_counted;
    void CountedFlags() const;

    engine::ui::Text* m_animLabel = nullptr;
    std::string m_animText;
    size_t m_animIndex = 0;
    float m_animCountdown = 0;
    bool m_leaving = false;
};
