#pragma once
// Player and room property keys with their value types. Peers and stored rooms
// rely on these exact strings.

#include <string_view>

namespace PropertyKeys {
// Player properties.
constexpr std::string_view color = "color";                 // int
constexpr std::string_view avatar = "avatar";               // int
constexpr std::string_view IsReady = "IsReady";             // bool
constexpr std::string_view MyStatus = "MyStatus";           // bool
constexpr std::string_view AvaterCreated = "AvaterCreated"; // bool
constexpr std::string_view ImImposter = "ImImposter";       // bool
constexpr std::string_view HideBody = "HideBody";           // bool

// Room properties.
constexpr std::string_view ImposterCount = "ImposterCount"; // int
constexpr std::string_view Visible = "Visible";             // bool
constexpr std::string_view RoomIsReady = "IsReady";         // bool
constexpr std::string_view InGamePlay = "InGamePlay";       // bool
constexpr std::string_view TaskCount = "TaskCount";         // int
constexpr std::string_view TaskProgress = "TaskProgress";   // int
constexpr std::string_view Mode30 = "30mode";               // bool
constexpr std::string_view Passward = "Passward";           // string
constexpr std::string_view speedmultiple = "speedmultiple";         // float
constexpr std::string_view DisscussionTime = "DisscussionTime";     // float
constexpr std::string_view VotingTime = "VotingTime";               // float
constexpr std::string_view EmergencyCooldown = "EmergencyCooldown"; // float
constexpr std::string_view KillCoolDown = "KillCoolDown";           // float
constexpr std::string_view SabotageCoolDown = "SabotageCoolDown";   // float
constexpr std::string_view OnlineBots = "OnlineBots";       // bool
constexpr std::string_view BotsData = "BotsData";           // array of BotNetworkData
constexpr std::string_view TimerValue = "TimerValue";       // int
constexpr std::string_view FindBlocks = "FindBlocks";       // bool
}  // namespace PropertyKeys
