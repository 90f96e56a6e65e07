// The base's synthesised sounds: loops that join, steps that differ by floor,
// cues, and unknown names that fall back instead of failing.

#include "game/ui/room_sounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/app.h"

namespace {

// Root mean square of n samples starting at from. The sum is kept in double, so long clips do not
// lose precision. The divisor is always n, so a window reaching past the end counts the missing
// part as silence; n must not be zero.
float Rms(const std::vector<float>& x, size_t from, size_t n) {
    double s = 0;
    for (size_t i = from; i < from + n && i < x.size(); ++i) s += double(x[i]) * x[i];
    return static_cast<float>(std::sqrt(s / static_cast<double>(n)));
}

TEST(RoomSounds, AmbienceLoopsAreQuietSeamlessAndDistinct) {
    std::vector<std::vector<float>> all;
    for (const char* name :
         {"hum", "bubbles", "pumps", "sonar", "drip", "beeps", "generator", "creak", "water"}) {
        const auto clip = room_sounds::MakeAmbience(name);
        const auto& x = clip->samples();
        // More than 88200 samples, which is two seconds of one channel at 44100 samples a second.
        ASSERT_GT(x.size(), 44100u * 2) << name;
        float peak = 0;
        for (float v : x) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 0.51f) << name << " stays under the effects";
        EXPECT_GT(Rms(x, 0, x.size()), 0.02f) << name << " is audible";
        // The loop point: the last and first samples are close (no click).
        EXPECT_LT(std::abs(x.back() - x.front()), 0.1f) << name;
        // Copies the samples, because x refers into a clip held only for this pass of the loop.
        all.push_back(x);
    }
    // Starting j at i + 1 compares each pair once and no clip with itself.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]);
}

TEST(RoomSounds, StepsFollowTheFloorAndUnknownNamesFallBack) {
    engine::App app;
    engine::App::Scope scope(app);
    const auto metal = room_sounds::Step(app, "metal");
    ASSERT_NE(metal, nullptr);
    for (const char* kind : {"wood", "tile", "rubber", "soft", "wet"}) {
        const auto s = room_sounds::Step(app, kind);
        ASSERT_NE(s, nullptr);
        // This compares the sound data, while the cache check below compares the pointers: a
        // second request must return the very same clip.
        EXPECT_NE(s->samples(), metal->samples()) << kind;
        EXPECT_LT(s->length(), 0.2f) << kind << " is a short burst";
        EXPECT_EQ(s, room_sounds::Step(app, kind)) << "cached per App";
    }
    // An unknown floor gives the cached metal clip itself and an unknown ambience gives the hum,
    // but an unknown cue gives null, so callers of Cue must handle that.
    EXPECT_EQ(room_sounds::Step(app, "lava"), metal);
    EXPECT_EQ(room_sounds::Ambience(app, "lava"), room_sounds::Ambience(app, "hum"));
    EXPECT_NE(room_sounds::Cue(app, "door"), nullptr);
    EXPECT_NE(room_sounds::Cue(app, "lights-out"), nullptr);
    EXPECT_EQ(room_sounds::Cue(app, "nothing"), nullptr);
    EXPECT_EQ(room_sounds::StepAt(app, glm::vec3(0)), nullptr) << "no map: no floor";
}

}  // namespace
