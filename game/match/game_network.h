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
