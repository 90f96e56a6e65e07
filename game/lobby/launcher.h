#pragma once
// The front end's controller in the menu scene: connection, region choice and
// the regional player cap, the mutually exclusive menu panels and their
// motions, the failure panel, leaving a room, the loading screen before a
// scene change, the preview character and the local match starts.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "game/lobby/rooms/room_detail.h"
#include "net/client/callbacks.h"
#include "net/client/room_types.h"

namespace engine {
class AudioSource;
class GameObject;
namespace ui {
class Button;
class Dropdown;
class InputField;
class Joystick;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
class AvatarChanger;
class RoomListItem;
class ToggleUI;
class ToggleUI30;
class GameData;
class PlayerSkinSelector;
struct GameSetting;

/// Connection states as the launcher sees them (the client's finer states map onto these).
enum class LauncherState { Disconnected, ChoosingRegion, OnMaster, InLobby, InRoom };
std::string_view ToString(LauncherState s);

class Launcher : public engine::Component,
                 public net::ConnectionCallbacks,
                 public net::LobbyCallbacks,
                 public net::MatchmakingCallbacks,
                 public net::InRoomCallbacks {
public:
    // Process-wide values that outlive the menu scene.
    static Launcher*& Instance();
    static bool& InJoining();
    /// The match's own count (written by the room start, read by the match end).
    static int& PlayerCountOnStart();
    static std::string& PreviousJoinRoom();

    // Per launcher.
    int DefaultRegion = -1;
    bool changeregion = false;
    bool MaxCountReached = false;
    bool isloading = false;
    std::string randomRoom_pass;
    std::vector<engine::GameObject*> menus;
    float startv = 0;
    float rotatespeed = 0.01f;

    // Room lists and matchmaking.
    bool quickplay = false;
    std::vector<RoomListItem*> _listing;   ///< 10-player rooms, in the by-imposter lists
    std::vector<RoomListItem*> _listing2;  ///< the same rooms in the all-rooms list
    std::vector<RoomListItem*> _listing3;  ///< 30-player rooms
    std::vector<RoomListItem*> _listingfake;
    std::vector<RoomDetail> roomInfos;
    engine::GameObject* errorpass = nullptr;
    engine::GameObject* errorpass2 = nullptr;
    engine::GameObject* roomList1Content = nullptr;
    engine::GameObject* roomList2Content = nullptr;
    engine::GameObject* roomList3Content = nullptr;
    engine::GameObject* roomListanyContent = nullptr;
    engine::GameObject* roomList30Content = nullptr;
    float val = 1;  ///< scroll position the browsers return to

    // Hosting.
    ToggleUI* _Count = nullptr;
    ToggleUI30* _Count30 = nullptr;
    engine::ui::Text* roomPassText = nullptr;
    engine::ui::Button* startGameButton = nullptr;
    /// The creation panels' line for a room name that cannot be used.
    engine::ui::Text* createError = nullptr;
    engine::ui::Text* createError30 = nullptr;
    static constexpr int kRoomNameLimit = 24;

    // Designer references, set by the scene builder.
    GameData* data = nullptr;
    engine::GameObject* title = nullptr;
    engine::GameObject* HostGame = nullptr;
    engine::GameObject* Host30Game = nullptr;
    engine::GameObject* createroom = nullptr;
    engine::GameObject* create30room = nullptr;
    engine::GameObject* findroom = nullptr;
    engine::GameObject* find30room = nullptr;
    engine::GameObject* room = nullptr;
    engine::GameObject* loading = nullptr;
    engine::GameObject* error = nullptr;
    engine::ui::Text* errorText = nullptr;
    engine::GameObject* PauseMenu = nullptr;
    engine::GameObject* tutorial = nullptr;
    /// The main menu's small row: heart, share, rate and the tutorial's button.
    engine::GameObject* menuExtras = nullptr;
    engine::GameObject* msg = nullptr;
    /// Shown while the room service cannot be reached: the menu then offers offline play only.
    engine::GameObject* offlineNotice = nullptr;
    engine::GameObject* Lobby = nullptr;
    engine::GameObject* reconnect_panel = nullptr;
    engine::ui::Text* reconnect_timer = nullptr;
    engine::GameObject* loadingScreen = nullptr;
    engine::ui::Slider* loadingslider = nullptr;
    engine::ui::Dropdown* region_list = nullptr;
    engine::ui::Text* pingtext = nullptr;
    engine::GameObject* character = nullptr;
    AvatarChanger* main_avatar = nullptr;
    engine::AudioSource* musicsource = nullptr;
    engine::AudioSource* click = nullptr;
    engine::Ease easeIn = engine::Ease::OutBack;
    engine::Ease easeOut = engine::Ease::InQuad;
    float moveTime = 0.25f;
    float delayTime = 0.0f;
    engine::GameObject* ButtonList = nullptr;
    engine::GameObject* ButtonList1 = nullptr;
    engine::GameObject* ButtonListOnline = nullptr;
    engine::GameObject* ButtonList1Online = nullptr;

    // The room lobby (lobby_players/).
    std::vector<glm::vec3> spawnpoints;  ///< index = position in the room's player list
    engine::GameObject* playerlist = nullptr;       ///< the kick rows' container
    engine::GameObject* playerlistPanel = nullptr;  ///< the kick list, opened by BanButton
    engine::GameObject* BanButton = nullptr;
    /// The lobby chat on the hall's screen layer, and the strip of notices about players.
    engine::GameObject* lobbyChat = nullptr;
    engine::GameObject* notifications = nullptr;
    /// The name panel (first start, or the name on the main menu).
    engine::GameObject* namePanel = nullptr;
    engine::GameObject* appearancePanel = nullptr;
    engine::ui::Joystick* joystick = nullptr;
    /// The colours taken in the room, as the appearance panel greys them out.
    std::vector<int> takenColors;
    /// The appearance panel, refreshed with the taken colours.
    PlayerSkinSelector* selector = nullptr;
    /// Room-entry sequence: own avatar and kick row, unique name, colour choice.
    void EnterRoomLobby();
    void SetPlayerProperty(int v);
    void SetPlayerAvatarProperty(int v);
    void UpdateSkinSelector();
    static bool HaveColor(const std::vector<int>& array, int rand);
    void YouKicked(const std::string& _name);
    void OnPlayerPropertiesUpdate(const net::Player& target, const net::Table& changed) override;

    /// Six decimal digits, each drawn from 0..8 (9 never occurs): a room's match ID, and the
    /// suffix of the authentication user id.
    static std::string GetRandomMatchID();

    // Panels.
    void OpenMenu(engine::GameObject& panel);
    void moveInImg(engine::GameObject& panel);
    void moveOutImg(engine::GameObject& panel);
    void MoveUI(engine::GameObject& panel, engine::Ease ease, bool show);
    /// Hides every panel of `menus` at once, without motion.
    void HideAllMenus();
    void ButtonListTest();
    void ButtonClick();

    // Connection.
    void ChangeRegion();
    void LeaveRoom();
    /// Shows `msg` and asks for a connection unless the region was full: what an online entry
    /// does while the client is not in the lobby. Answers whether the client is in the lobby.
    bool RequireLobby();
    LauncherState state() const;
    /// The host buttons: the hosting page in the lobby; otherwise connect, or play offline when
    /// the region is full.
    void _HostGame(bool _host30);
    /// The room-list buttons: the browser in the lobby; otherwise connect.
    void OpenFindRooms(bool _30);

    void QuickPlay();
    /// Joins the named room, or returns to the seat held there when it is the room just left.
    void JoinRoom(const std::string& roomname);
    void SearchandJoinRoomWithID(const std::string& typed);
    void ReArrangelist();
    /// The eleven fake rooms of the browsers.
    void CreateFakeRooms();

    // Hosting.
    /// A new match ID into `randomRoom_pass`; the field shows "Room" + that ID.
    void SetRandomRoomName(engine::ui::InputField& field);
    void SetRoomPass(const std::string& pass);
    void CreateRoom10();
    void CreateRoom30();
    /// Creates a crew room; an empty name does nothing, an unusable one shows why in the panel.
    void CreateRoom(const std::string& name, int imp, int players, bool mode, GameSetting& record);
    /// The properties every crew room starts with; also shows the match ID in `roomPassText`.
    net::Table GetDefaultProperties(const GameSetting& setting, int imp, bool mode);
    static net::RoomOptions CrewRoomOptions(int players);
    /// Trims `name`; answers why it cannot name a room (empty when it can).
    static std::string CheckRoomName(std::string& name);
    /// True exactly when the local client is the master client.
    bool StartButtonint() const;
    void RefreshStartButton();
    /// The master's online start: the room closes and hides, everyone loads the match scene.
    void StartGame();

    // Room settings.
    /// In a room: the room's visible flag (lobby listing) = v.
    void RoomVisible(bool v);
    /// Sends one float room property (the master's settings steppers).
    void RoomPropertyUpdate(const std::string& _name, float value);
    /// Copies the room's six settings into the record in force; `v`: also show them in the panel.
    void UpdateRoomprops(bool v);

    // Scene changes.
    void DelayLoad();
    void StartOffline10();
    void StartOffline30();
    void StartOfflineGame(int players, int imposters, GameSetting& record);
    void StartFreeplayGame();
    void StartMissionsGame();
    /// Find-blocks matchmaking: in the lobby, a random find-blocks room joined or made (the
    /// room-entry sequence then loads scene 2); with no connection, scene 2 alone; while
    /// connecting or in a room, nothing. A build without the scene logs and stays.
    void StartFindBlocks();

    // Preview character.
    void UpdateMenu_avatar();
    void OnDragStart(float pointerX);
    void OnDrag(float pointerX);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Service reports.
    void OnConnected() override;
    void OnRegionListReceived(const std::vector<net::Region>& regions) override;
    void OnRegionPingCompleted(const std::vector<net::Region>& regions) override;
    void OnConnectedToMaster() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnJoinedLobby() override;
    void OnCreateRoomFailed(net::ErrorCode code, const std::string& message) override;
    void OnJoinRoomFailed(net::ErrorCode code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(net::ErrorCode code, const std::string& message) override;
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& changed) override;
    void OnRoomPropertiesUpdate(const net::Table& changed) override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    void OnPlayerEnteredRoom(const net::Player& player) override;
    void OnPlayerLeftRoom(const net::Player& player) override;

private:
    void ConnectWithStoredSettings();
    void ConnectToRegionIndex(int index);
    void ConnectionEstablished();
    void PlayerCapTest();
    void ShowError(const std::string& text);
    void HookButtonClicks(engine::GameObject& root);
    engine::Routine LoadingBar();
    engine::Routine DelayMenu();
    engine::Routine DelayPut();
    engine::Routine ChooseColor(std::shared_ptr<std::vector<int>> taken);
    engine::Routine DelayError();
    void ClickFakeRoom();
    engine::Routine FindBlocksMatchmaking();
    /// In a room carrying "FindBlocks": everyone there plays scene 2. Answers whether it is one.
    bool EnterFindBlocksRoom();

    bool m_registered = false;
    /// The lobby was joined before the remote configuration arrived: test the cap when it does.
    bool m_capPending = false;
    /// A find-blocks request is out: its refusal is a failed room creation, not quick play's.
    bool m_findBlocksAsked = false;
    /// The exclusive panel opened last (a closing panel is still active while it shrinks).
    engine::GameObject* m_open = nullptr;
};
