#pragma once
// Every match message name, in one place. A message "X" is received online by
// the entry "X" and done by "XLocal" (see MyPV). The argument kinds are the
// online parameter lists; offline the three-value and two-string forms arrive
// as TransferMsg and TransferMsg2.

#include <string_view>

namespace Msg {
// Meeting panel.
constexpr std::string_view StartGame = "StartGame";                    // -         (AllBuffered online)
constexpr std::string_view PlayerConnected = "PlayerConnected";        // string name
constexpr std::string_view PlayerImposter = "PlayerImposter";          // string, bool, int
constexpr std::string_view PlayerDead = "PlayerDead";                  // string name
constexpr std::string_view PlayerAlive = "PlayerAlive";                // string name
constexpr std::string_view PlayerDisconnected = "PlayerDisconnected";  // string name
constexpr std::string_view DeadbodyRpc = "DeadbodyRpc";                // string reporter
constexpr std::string_view EmergencyMeetingRpc = "EmergencyMeetingRpc";  // string caller
constexpr std::string_view GameOver = "GameOver";                      // bool imposters won
constexpr std::string_view ActivatePanel = "ActivatePanel";            // -
constexpr std::string_view ClosePanel = "ClosePanel";                  // -
constexpr std::string_view RpcVote = "RpcVote";                        // string voter, string against
constexpr std::string_view imposterejected = "imposterejected";        // string name
constexpr std::string_view inocentejected = "inocentejected";          // string name
constexpr std::string_view NoEjected = "NoEjected";                    // -
constexpr std::string_view SendMsg = "SendMsg";                        // string sender, string text
constexpr std::string_view SendMsgImp = "SendMsgImp";                  // string sender, string text

// Character.
constexpr std::string_view MakeMeImposter = "MakeMeImposter";          // -         (AllBuffered online)
constexpr std::string_view MakeMeBot = "MakeMeBot";                    // BotNetworkData
constexpr std::string_view YouKilled = "YouKilled";                    // -
constexpr std::string_view KillRefused = "KillRefused";                // - (master: a later kill of one victim)
constexpr std::string_view YouKilledAuthority = "YouKilledAuthority";  // -
constexpr std::string_view PlaceDeadBodyRpc = "PlaceDeadBodyRpc";      // -
constexpr std::string_view HideDeadBody = "HideDeadBody";              // -
constexpr std::string_view Givemelive = "Givemelive";                  // -
constexpr std::string_view VentRpc = "VentRpc";                        // bool visible
constexpr std::string_view VentAnim = "VentAnim";                      // int vent id

// Sabotage controller.
constexpr std::string_view RpcLockDoor = "RpcLockDoor";                // string room, bool locked, int 0
constexpr std::string_view DoorRpc = "DoorRpc";                        // string name, bool opening, int door
constexpr std::string_view StartCoolDown = "StartCoolDown";            // -
constexpr std::string_view EndCoolDown = "EndCoolDown";                // -
constexpr std::string_view LightSabotageRpc = "LightSabotageRpc";      // -
constexpr std::string_view DeLightSabotageRpc = "DeLightSabotageRpc";  // -

// Lobby avatars (sent on lobby objects directly, not through MyPV).
constexpr std::string_view Kicked = "Kicked";

/// Suffix of the method that does a message's work.
constexpr std::string_view kLocalSuffix = "Local";
}  // namespace Msg
