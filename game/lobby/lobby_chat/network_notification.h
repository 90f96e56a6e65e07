#pragma once
// Short-lived notices about players ("... left the Game", "... were Kicked
// from ..."), stacked in a strip: each fades in, stays 4 s and fades out. Only
// one notice per player in a row: a player who is kicked and then leaves is
// announced once.

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class NetworkNotification : public engine::Component {
public:
    /// One notice under `rect`: answers its text (the image that fades is the notice's root).
    using NoticeTemplate = std::function<engine::ui::Text*(engine::GameObject& rect)>;

    static constexpr const char* kLeft = " left the Game";
    static constexpr const char* kKicked = " were Kicked from ";
    static constexpr float kFade = 1.3f;
    static constexpr float kStay = 4.0f;

    NoticeTemplate msg;
    engine::GameObject* rect = nullptr;
    std::string _lastmsg;

    /// The notification strip of the App being updated, or null outside the menu.
    static NetworkNotification* notify();

    void AddMsg(const std::string& _m, const std::string& Nickname);
};
