#pragma once
// Every meeting of a match: the roster with its marks, the discussion and
// voting phases, casting and counting the votes, the bots' votes, the close,
// the master's result and the outcome, the two meeting chats, and the relay
// of the match start and game-over messages to the match manager. Every
// client keeps its own roster and counts; only the master's countdown and
// result decide.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/match/transfer_msg.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class InputField;
class Scrollbar;
class Text;
}  // namespace ui
}  // namespace engine
class ChatUI;
class GameData;
class MyPV;
class PlayerController;
class PlayerUI;

class VotingPanel : public engine::Component {
public:
    static VotingPanel*& main();
    static bool& InMeeting();
    static std::string& reportername();
    static int& votingCalled();

    static constexpr std::string_view kSkip = "skipvote";
    static constexpr float kIntroSeconds = 3;
    static constexpr float kRevealSeconds = 2;
    static constexpr float kResultDelay = 1;
    static constexpr float kAfterMeetingSeconds = 3;
    static constexpr float kScrollDelay = 0.2f;

    /// What other parts of the match plug in; each is optional.
    struct Hooks {
        /// The report/emergency intro (true: a body was reported). It must call OpenPanel when it
        /// ends; without it the panel opens by itself after the intro's 3 s.
        std::function<void(bool bodyReported)> meetingIntro;
        /// Restart the local player's kill and emergency cooldowns after a meeting.
        std::function<void()> restartKillCooldown;
        std::function<void()> restartEmergencyCooldown;
        /// The bots' voting request flag; without it the panel schedules each living bot's vote.
        std::function<void()> requestBotVotes;
        /// The target the current vote mission names, if one runs.
        std::function<std::optional<std::string>()> missionVoteTarget;
    };
    static Hooks& hooks();

    /// A plain copy of the roster rows, for the match windows.
    struct RosterEntry {
        std::string name;
        bool imposter = false;
        bool dead = false;
        int color = 0;
        int avatar = 0;
    };
    std::vector<RosterEntry> roster;

    // Designer references.
    MyPV* pv = nullptr;
    engine::GameObject* content = nullptr;
    engine::GameObject* content30 = nullptr;
    std::function<PlayerUI*(engine::GameObject& container)> rowTemplate;
    std::function<PlayerUI*(engine::GameObject& container)> rowTemplate30;
    /// A voter icon in a colour, made under a container.
    std::function<engine::GameObject*(engine::GameObject& container, int colorindex)> voterTemplate;
    engine::ui::Text* TimeCount = nullptr;
    engine::GameObject* votingpanel = nullptr;
    engine::ui::Button* skipvote = nullptr;
    engine::GameObject* votercontent = nullptr;
    GameData* data = nullptr;
    ChatUI* chat = nullptr;
    ChatUI* chatimp = nullptr;
    engine::ui::InputField* field = nullptr;
    engine::ui::InputField* field2 = nullptr;
    engine::ui::InputField* impfield = nullptr;
    engine::ui::InputField* impfield2 = nullptr;
    engine::ui::Scrollbar* bar = nullptr;
    engine::ui::Scrollbar* bar2 = nullptr;

    // Run-time state.
    std::vector<PlayerUI*> playerUIs;
    std::vector<int> voteCountAgaist;
    int skipvoteCount = 0;
    float timer = 0;
    bool startvotingdelay = false;
    bool votingStarted = false;
    bool VotingEnd = false;
    std::vector<engine::GameObject*> voterui;
    float elapsed = 0;
    bool initalzied = false;

    // Messages ("X" online, "XLocal" otherwise).
    void StartGame();
    void StartGameLocal();
    void GameOverLocal(bool impwin);
    void DeadbodyRpcLocal(const std::string& reporter);
    void EmergencyMeetingRpcLocal(const std::string& caller);
    void ActivatePanelLocal();
    void RpcVoteLocal(const TransferMsg2& m);
    void ClosePanelLocal();
    void imposterejectedLocal(const std::string& name);
    void inocentejectedLocal(const std::string& name);
    void NoEjectedLocal();
    void SendMsgLocal(const TransferMsg2& m);
    void SendMsgImpLocal(const TransferMsg2& m);
    void PlayerImposterLocal(const TransferMsg& m);
    void PlayerDeadLocal(const std::string& name);
    void PlayerAliveLocal(const std::string& name);
    void PlayerDisconnectedLocal(const std::string& name);
    void PlayerConnectedLocal(const std::string& name);

    // Local operations.
    void OpenPanel();
    void VoteAgainst(const std::string& target);
    void AIVoteAgainst(const std::string& voter, std::string target);
    std::string RandomName(const std::string& voter);
    void FinalResult();
    int GetMaxCount(int max) const;
    void DelayPanelClose();
    void DisablevoteUi();
    void showAd();
    /// A roster row was pressed: show its confirm/cancel pair.
    void RowPressed(PlayerUI& row);
    /// The send buttons: everyone chat (`imposters` false) or imposter chat.
    void SendChat(engine::ui::InputField* from, bool imposters);

    PlayerUI* Row(const std::string& name) const;
    /// How often the match start has run on this client (a rejoin runs it again).
    int startCount() const { return m_starts; }
    /// The voting has been closed in this meeting (the close message arrived).
    bool closed() const { return m_closed; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    std::string LocalName() const;
    bool LocalAlive() const;
    bool AllVoted() const;
    void BuildRoster();
    void SyncRoster();
    void Eject(const std::string& name, bool wasImposter);
    void AddMessage(ChatUI* to, const TransferMsg2& m);
    void ScrollChatsSoon();
    void PhaseStep(float dt);
    void DisconnectStep(float dt);

    int m_starts = 0;
    bool m_closed = false;
    bool m_closeSent = false;
    std::uint64_t m_meeting = 0;  // counts OpenPanel calls, so a stale delayed step does nothing
};
