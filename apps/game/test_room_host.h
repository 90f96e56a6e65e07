#pragma once
// Where the command line's online test rooms meet. On the desktop the first
// instance hosts a room server inside itself; a browser page joins the room
// server it was served from.

#include <cstdint>
#include <string>

namespace engine {
class App;
}

inline constexpr std::uint16_t kTestNameServerPort = 5155;
inline constexpr std::uint16_t kTestRegionPort = 5156;
inline constexpr char kTestAppVersion[] = "desktop-test";

/// Starts the embedded test server unless one runs already (desktop); nothing in a browser.
void EnsureTestServer(engine::App& app);
/// The name server's host.
std::string TestRoomHost();
/// Makes the user id of this instance unique among instances on one machine.
std::string TestRoomUserSuffix();
