// The audio device through SDL on its dummy driver (no sound card needed): the
// engine's mixer feeds it from SDL's audio thread.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/sdl_audio.h"

namespace {
using namespace engine;

TEST(SdlAudio, PlaysPausesAndStopsVoicesWhileTheDeviceTakesTheMix) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dev = platform::SdlAudioBackend::Open();
    if (!dev) GTEST_SKIP() << "no SDL audio driver";
    EXPECT_GT(dev->rate(), 0);
    const VoiceId v = dev->Play(synth::Alarm(), 0.5f, true);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(dev->IsPlaying(v));
    // The device's thread asks for buffers on its own; the alarm is in them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    float peak = 0;
    while (std::chrono::steady_clock::now() < end && peak < 0.05f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        peak = std::max(peak, dev->TakePeak());
    }
    EXPECT_GT(dev->renderedFrames(), 0u);
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 0.5f + 1e-4f);

    dev->SetPaused(v, true);
    EXPECT_FALSE(dev->IsPlaying(v));
    EXPECT_TRUE(dev->IsAlive(v));
    dev->SetPaused(v, false);
    dev->Update(0.1f);
    EXPECT_NEAR(dev->Position(v), 0.1f, 1e-5);
    dev->Stop(v);
    EXPECT_FALSE(dev->IsAlive(v));
    // Ids of finished voices are never confused with a new voice.
    const VoiceId w = dev->Play(synth::Click(), 1, false);
    EXPECT_NE(w, v);
    dev->Stop(v);
    EXPECT_TRUE(dev->IsAlive(w));
    EXPECT_EQ(dev->Play(nullptr, 1, false), 0u);
}

}  // namespace
