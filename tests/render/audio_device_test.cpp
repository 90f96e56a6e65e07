// The SDL_mixer backend on SDL's dummy audio driver (no sound card needed).

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl_audio.h"

namespace {
using namespace engine;

TEST(SdlAudio, PlaysPausesAndStopsVoices) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dev = platform::SdlMixerBackend::Open();
    if (!dev) GTEST_SKIP() << "no SDL audio driver";
    const VoiceId v = dev->Play(synth::Alarm(), 0.5f, true);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(dev->IsPlaying(v));
    dev->SetPaused(v, true);
    EXPECT_FALSE(dev->IsPlaying(v));
    EXPECT_TRUE(dev->IsAlive(v));
    dev->SetPaused(v, false);
    dev->SetVolume(v, 2);
    dev->Update(0.1f);
    EXPECT_NEAR(dev->Position(v), 0.1f, 1e-5);
    dev->Stop(v);
    EXPECT_FALSE(dev->IsAlive(v));
    // Ids of finished voices are never confused with a new voice on the same channel.
    const VoiceId w = dev->Play(synth::Click(), 1, false);
    EXPECT_NE(w, v);
    dev->Stop(v);
    EXPECT_TRUE(dev->IsAlive(w));
    EXPECT_EQ(dev->Play(nullptr, 1, false), 0u);
}

}  // namespace
