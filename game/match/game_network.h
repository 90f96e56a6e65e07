#pragma once
// The game's handle on the room-service client of the current App.

#include "net/client/client.h"

namespace GameNetwork {

/// The client of the current App; null when the App has no network system.
net::Client* Client();
/// Connected to the service (or offline mode) and ready for operations.
bool IsConnectedAndReady();
bool InRoom();
const net::Room* CurrentRoom();
const net::Player* LocalPlayer();

}  // namespace GameNetwork

namespace engine {
class Prefs;
}

namespace GameNetwork {

/// Preference key of the seat this device holds: room, user id and the seat's
/// secret token, so that the player can return after the app went down.
inline constexpr const char* kSeatPrefKey = "SeatToken";

/// Makes `client` keep its seat tokens in `prefs`, written at once (a crash
/// right after joining must not lose it). The token is never logged.
void KeepSeatTokensIn(net::Client& client, engine::Prefs& prefs);

/// The user id of the stored seat, to connect with after a restart; empty when none.
std::string StoredSeatUser(const engine::Prefs& prefs);

}  // namespace GameNetwork
