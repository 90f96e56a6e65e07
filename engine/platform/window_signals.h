#pragma once
// What the window's focus and visibility signals do to the game loop. A
// desktop window that only loses focus keeps running (two windows side by
// side must both keep their room connection alive); it pauses when it is
// minimised. A phone pauses as soon as the game leaves the foreground.

#include <optional>

namespace engine::platform {

enum class WindowSignal { FocusLost, FocusGained, Minimized, Restored, Background, Foreground };

struct WindowReaction {
    std::optional<bool> paused;   ///< stepping stops (true) or resumes (false)
    std::optional<bool> focused;  ///< the app learns it lost or regained focus
};

/// `phone`: the platform is a phone, where focus loss means the game is covered.
constexpr WindowReaction ReactTo(WindowSignal s, bool phone) {
    switch (s) {
        case WindowSignal::FocusLost:
            return phone ? WindowReaction{true, false} : WindowReaction{std::nullopt, false};
        case WindowSignal::FocusGained:
            return phone ? WindowReaction{false, true} : WindowReaction{std::nullopt, true};
        case WindowSignal::Minimized:
        case WindowSignal::Background:
            return {true, false};
        case WindowSignal::Restored:
        case WindowSignal::Foreground:
            return {false, true};
    }
    return {};
}

#if defined(__ANDROID__) || defined(__IPHONEOS__)
inline constexpr bool kPhone = true;
#else
inline constexpr bool kPhone = false;
#endif

}  // namespace engine::platform
