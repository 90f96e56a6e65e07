// What focus and visibility signals do to the loop, on the desktop and on a phone.

#include <gtest/gtest.h>

#include "engine/platform/window_signals.h"

namespace {

using engine::platform::ReactTo;
using engine::platform::WindowSignal;

TEST(WindowSignals, TheDesktopPausesOnlyWhenMinimisedAndPhonesWhenCovered) {
    struct Case {
        WindowSignal s;
        bool phone;
        std::optional<bool> paused, focused;
    };
    const Case cases[] = {
        // Two desktop windows side by side: the one in the back keeps stepping.
        {WindowSignal::FocusLost, false, std::nullopt, false},
        {WindowSignal::FocusGained, false, std::nullopt, true},
        {WindowSignal::Minimized, false, true, false},
        {WindowSignal::Restored, false, false, true},
        {WindowSignal::FocusLost, true, true, false},
        {WindowSignal::FocusGained, true, false, true},
        {WindowSignal::Background, true, true, false},
        {WindowSignal::Foreground, true, false, true},
    };
    for (const Case& c : cases) {
        const auto r = ReactTo(c.s, c.phone);
        EXPECT_EQ(r.paused, c.paused) << static_cast<int>(c.s) << " phone " << c.phone;
        EXPECT_EQ(r.focused, c.focused) << static_cast<int>(c.s) << " phone " << c.phone;
    }
}

}  // namespace
