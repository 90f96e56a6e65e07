#pragma once
// Binds the match's dispatcher (MyPV) to an object's networked view: sends
// become view RPCs, arriving calls are turned back into the match's argument
// form before they reach the receivers, and IsMine / NickName follow the
// view's owner. Also installs the match start's networked creation (MatchNet)
// onto the App's view system.

namespace engine {
class App;
}
namespace net {
class NetworkView;
}
class MyPV;

namespace ViewBridge {

/// Scene view id of the meeting panel's object, the same on every client.
inline constexpr int kMeetingViewId = 1;

/// Binds `pv` to `view` (a configured view; an unconfigured one is left alone).
void Bind(MyPV& pv, net::NetworkView& view);
/// MatchNet onto the App's view system, and the owner's appearance for characters.
void Install(engine::App& app);

}  // namespace ViewBridge
