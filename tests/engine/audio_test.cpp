// Audio sources, the mixer and the null backend.

#include "engine/audio/audio.h"
#include "engine/audio/soft_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace {
using namespace engine;

// Neither id 0 nor 42 comes from a successful Play, so each call in the loop has to accept an id
// the backend does not know. Id 0 is also what Play returns when there is no clip.
TEST(NullAudio, AcceptsEveryCall) {
    NullAudioBackend b;
    EXPECT_EQ(b.Play(nullptr, 1, false), 0u);
    for (VoiceId v : {VoiceId{0}, VoiceId{42}}) {
        b.Stop(v);
        b.SetPaused(v, true);
        b.SetVolume(v, 2);
        EXPECT_FALSE(b.IsPlaying(v));
        EXPECT_FALSE(b.IsAlive(v));
        EXPECT_EQ(b.Position(v), 0);
    }
    b.SetDevicePaused(true);
    b.Update(-1);
    // Steps that are negative or not a number must not upset the backend: the Play further down
    // still has to give a voice whose volume can be read.
    b.Update(std::nanf(""));
    b.SetDevicePaused(false);
    const VoiceId v = b.Play(synth::Click(), 5, false);
    EXPECT_EQ(b.VolumeOf(v), 1) << "volume clamped";
    // The second Stop gets an id that is already gone and must leave the count at zero.
    b.Stop(v);
    b.Stop(v);
    EXPECT_EQ(b.voiceCount(), 0u);
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : scope(app) {
        app.AddSystem<AudioSystem>(app);
        GameObject& o = app.CreateObject("Speaker");
        source = &o.AddComponent<AudioSource>();
    }
    // The cast is unchecked. It holds only as long as the App's audio runs on a NullAudioBackend;
    // give the fixture another backend and this has to change with it.
    NullAudioBackend& backend() { return static_cast<NullAudioBackend&>(Audio::Of(app).backend()); }
    App app;
    // Declared after app because members are built in declaration order and destroyed in reverse:
    // the scope needs a finished App and must end before it does.
    App::Scope scope;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, PauseThenResumeContinuesWhereItStopped) {
    source->clip = Audio::Of(app).Clip("music_match");
    source->loop = true;
    source->Play();
    app.RunFor(1.0f, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    const float at = source->time();
    // The tolerance is just over one 0.1 s step, so the position may be a frame early or late
    // without failing.
    EXPECT_NEAR(at, 1.0f, 0.11f);
    source->Pause();
    app.RunFor(1.0f, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    // Compared with the position read before the pause, since ten more frames must not move a
    // paused voice.
    EXPECT_FLOAT_EQ(source->time(), at);
    source->UnPause();
    app.RunFor(0.5f, 0.1f);
    EXPECT_NEAR(source->time(), at + 0.5f, 0.11f);
    // Looping clips wrap.
    app.RunFor(8.0f, 0.1f);
    // By now the clip has played for about 9.5 s in all, yet the reported time has to stay inside
    // the clip.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), source->clip->length());
}

TEST_F(AudioTest, OneShotsEndWithTheirClipAndStopWithTheSource) {
    source->PlayOneShot(Audio::Of(app).Clip("click"));
    source->PlayOneShot(Audio::Of(app).Clip("alarm"));
    // Each one-shot gets a voice of its own; the second does not cut off the first, though both
    // come from one source.
    EXPECT_EQ(backend().voiceCount(), 2u);
    app.RunFor(0.2f, 0.1f);
    EXPECT_EQ(backend().voiceCount(), 1u) << "the click is over";
    // No frame runs between this call and the check, so deactivating the object has to silence its
    // voices at once.
    source->gameObject().SetActive(false);
    EXPECT_EQ(backend().voiceCount(), 0u);
    log::LogCapture logs;
    // The object is still inactive here, and a missing clip is reported all the same.
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(logs.Contains("without a clip"));
}

TEST_F(AudioTest, MixerParametersScaleOnlyTheirGroup) {
    AudioMixer& mixer = Audio::Of(app).mixer();
    GameObject& m = app.CreateObject("Music");
    auto& music = m.AddComponent<AudioSource>();
    music.clip = Audio::Of(app).Clip("music_menu");
    music.loop = true;
    music.outputGroup = MixerGroup::Music;
    music.Play();
    source->clip = Audio::Of(app).Clip("alarm");
    source->loop = true;
    source->Play();
    ASSERT_TRUE(mixer.SetFloat("musicVol", 0));
    // Levels are in decibels: 10^(-6.0206 / 20) is 0.5, the factor expected on the effects voice,
    // while 0 dB leaves the music at 1.
    ASSERT_TRUE(mixer.SetFloat("sfxVol", -6.0206f));
    // Both voices are already playing, so the new levels must reach running voices within one
    // frame.
    app.Step(0.01f);
    // Voices are the first two started.
    EXPECT_NEAR(backend().VolumeOf(1), 1.0f, 1e-3);
    EXPECT_NEAR(backend().VolumeOf(2), 0.5f, 1e-3);
    ASSERT_TRUE(mixer.SetFloat("sfxVol", -80));
    app.Step(0.01f);
    // By the formula -80 dB would still leave a factor of 0.0001. The exact comparison asks for
    // true silence at that level.
    EXPECT_EQ(backend().VolumeOf(2), 0.0f);
    EXPECT_NEAR(backend().VolumeOf(1), 1.0f, 1e-3);
    float db = 0;
    EXPECT_TRUE(mixer.GetFloat("sfxVol", db));
    EXPECT_EQ(db, -80);
    // A value out of range still counts as a success. It is stored clamped, so GetFloat gives back
    // 20 and not 1000.
    EXPECT_TRUE(mixer.SetFloat("musicVol", 1000));
    EXPECT_TRUE(mixer.GetFloat("musicVol", db));
    EXPECT_EQ(db, 20) << "clamped";
    log::LogCapture logs;
    EXPECT_FALSE(mixer.SetFloat("masterVol", 0));
    EXPECT_FALSE(mixer.GetFloat("masterVol", db));
}

TEST(Synth, ClipsAreAudibleBoundedAndRepeatable) {
    for (const char* name : {"click", "step", "alarm", "kill", "hatch", "success", "report",
                             "music_match", "music_menu"}) {
        // The clip is built twice so that the two can be compared sample for sample below; a synth
        // that used an unseeded random source would fail there.
        AudioClipPtr a = synth::ByName(name), b = synth::ByName(name);
        ASSERT_TRUE(a) << name;
        EXPECT_GT(a->length(), 0.02f) << name;
        float peak = 0;
        for (float v : a->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 0.7f) << name << " is too loud";
        EXPECT_EQ(a->samples(), b->samples()) << name;
    }
    // Music loops without a jump at the seam.
    auto m = synth::MatchMusic();
    // When a loop wraps, the last sample is followed by the first, so a large gap between them
    // would be heard as a click.
    EXPECT_NEAR(m->samples().front(), m->samples().back(), 0.02f);
    EXPECT_EQ(synth::ByName("nope"), nullptr);
    App app;
    log::LogCapture logs;
    // Asked through Audio, the unknown name gives null as well, but also logs an error. This App
    // has had no AudioSystem added.
    EXPECT_EQ(Audio::Of(app).Clip("nope"), nullptr);
    EXPECT_TRUE(logs.Contains("no audio clip", log::Level::Error));
}

}  // namespace

// The engine's mixer, as a device callback would drive it.
class SoftMixerTest : public ::testing::Test {
protected:
    // With a flat clip each sounding frame should equal v times the volume, so expected output can
    // be read off directly.
    static AudioClipPtr Level(float v, size_t n) {
        return std::make_shared<AudioClip>("level", std::vector<float>(n, v));
    }
    /// Renders `frames` and returns the left channel (the right must match it).
    std::vector<float> Render(int frames) {
        // Two interleaved samples per frame, filled beforehand with a value no clip here produces,
        // so a frame the mixer skips or only adds to shows up.
        std::vector<float> out(2 * static_cast<size_t>(frames), 7.0f);
        mixer.Render(out.data(), frames);
        std::vector<float> left;
        for (size_t i = 0; i < out.size(); i += 2) {
            EXPECT_EQ(out[i], out[i + 1]) << "mono clips play on both channels";
            left.push_back(out[i]);
        }
        return left;
    }
    // Counts exact non-zero samples. That gives a duration for flat clips; a wave may pass through
    // zero, so for the alarm the tests ask only for none or some.
    static size_t Sounding(const std::vector<float>& s) {
        return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](float x) { return x != 0; }));
    }
    SoftMixer mixer{48000};
};

TEST_F(SoftMixerTest, APlayedCueIsHeardAtItsVolumeAndSilenceOtherwise) {
    EXPECT_EQ(Sounding(Render(256)), 0u) << "nothing playing writes silence over the buffer";
    const VoiceId v = mixer.Play(synth::Alarm(), 0.5f, false);
    // 4800 frames are 0.1 s at the device rate.
    Render(4800);
    const float peak = mixer.TakePeak();
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 0.5f + 1e-4f);
    EXPECT_EQ(mixer.TakePeak(), 0) << "the peak is taken once";
    mixer.SetPaused(v, true);
    EXPECT_EQ(Sounding(Render(512)), 0u) << "a paused voice is silent";
    mixer.SetPaused(v, false);
    mixer.SetDevicePaused(true);
    EXPECT_EQ(Sounding(Render(512)), 0u) << "a paused device is silent";
    mixer.SetDevicePaused(false);
    EXPECT_GT(Sounding(Render(512)), 0u) << "and resumes";
    // Voices add up and never leave -1..1.
    for (int i = 0; i < 4; ++i) mixer.Play(Level(0.9f, 44100), 1, true);
    for (float x : Render(64)) EXPECT_LE(std::fabs(x), 1.0f);
    // Frames rendered while the voice or the device was paused count too: two of the three
    // 512-frame blocks were silent.
    EXPECT_EQ(mixer.renderedFrames(), 256u + 4800 + 3 * 512 + 64);
}

TEST_F(SoftMixerTest, ClipsAreResampledToTheDeviceRateAndLoopsWrap) {
    // 441 samples at 44.1 kHz last 10 ms: 480 frames at 48 kHz.
    mixer.Play(Level(0.5f, 441), 1, false);
    const std::vector<float> once = Render(1000);
    EXPECT_NEAR(static_cast<double>(Sounding(once)), 480.0, 1.0);
    EXPECT_FLOAT_EQ(once[100], 0.5f);
    const VoiceId loop = mixer.Play(Level(0.25f, 441), 1, true);
    // One pass lasts about 480 frames, so 2000 frames cross the seam four times, near 480, 960,
    // 1440 and 1920.
    EXPECT_EQ(Sounding(Render(2000)), 2000u) << "a loop has no gap at its seam";
    mixer.Stop(loop);
    EXPECT_EQ(Sounding(Render(100)), 0u);
}

TEST_F(SoftMixerTest, AVoiceEndsOnTheGamesClockWhetherOrNotTheDeviceRuns) {
    // A browser keeps its device suspended until the first touch: cues still end on time.
    const AudioClipPtr click = synth::Click();
    const VoiceId v = mixer.Play(click, 1, false);
    mixer.Update(click->length() / 2);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Position(v), click->length() / 2, 1e-5);
    // Half a length plus a full one takes the voice well past its end. Render is not called in
    // this test, so the clock passed to Update has to end it alone.
    mixer.Update(click->length());
    EXPECT_FALSE(mixer.IsAlive(v));
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_EQ(mixer.renderedFrames(), 0u);
}
