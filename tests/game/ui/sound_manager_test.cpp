/*
 * Checks the game's sounds at three levels: the manager that plays music, the clips it loads, and
 * the sliders that set mixer levels. Each test runs in an app with only the audio system added,
 * and time moves by explicit steps, so playback positions can be predicted. Objects are built
 * inactive and switched on once their fields are set, because start-up code reads those fields.
 */
#include "game/ui/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/widgets.h"

namespace {

struct SoundTest : ::testing::Test {
    engine::App app{engine::AppConfig{.name = "sound"}};
    engine::App::Scope scope{app};
    SoundTest() { app.AddSystem<engine::AudioSystem>(app); }

    SoundManager& Manager() {
        engine::GameObject& o = app.CreateObject("SoundManager");
        // Kept inactive until the sources and clips are in place, so the manager does not start
        // without them.
        o.SetActive(false);
        auto& s = o.AddComponent<SoundManager>();
        s.musicsource = &app.CreateObject("Music", &o).AddComponent<engine::AudioSource>();
        s.musicsource->loop = true;
        s.sfxsource = &app.CreateObject("Effects", &o).AddComponent<engine::AudioSource>();
        s.LoadDefaultClips();
        o.SetActive(true);
        return s;
    }
};

TEST_F(SoundTest, MusicStartsAtTheFirstFrameAndContinuesWhereItPaused) {
    SoundManager& s = Manager();
    // The manager can be reached as soon as it is active, before the first step; the music waits
    // for that step.
    EXPECT_EQ(SoundManager::manager(), &s);
    app.Step(0.02f);
    ASSERT_TRUE(s.musicsource->isPlaying());
    EXPECT_EQ(s.musicsource->clip, s.music);
    // 50 steps of 0.02 s are one second, so a position above 0.5 s shows that the music really
    // advanced before the pause.
    for (int i = 0; i < 50; ++i) app.Step(0.02f);
    s.Music(false);
    const float at = s.musicsource->time();
    EXPECT_GT(at, 0.5f);
    for (int i = 0; i < 50; ++i) app.Step(0.02f);
    EXPECT_FLOAT_EQ(s.musicsource->time(), at) << "paused music does not run on";
    s.Music(true);
    EXPECT_TRUE(s.musicsource->isPlaying());
    // Near the paused position rather than near 0, so resuming did not restart the clip.
    EXPECT_NEAR(s.musicsource->time(), at, 0.03f);
}

TEST_F(SoundTest, EveryCallHasItsOwnAudibleClip) {
    SoundManager& s = Manager();
    // Fatal, because the clips are dereferenced below.
    for (const auto& c : {s.music, s.hatch, s.emergencycall, s.deadbodycall, s.sabotageclip})
        ASSERT_NE(c, nullptr);
    EXPECT_NE(s.emergencycall->name(), s.deadbodycall->name());
    EXPECT_NE(s.emergencycall->name(), s.sabotageclip->name());
    // The bell: three strikes that ring out, loud enough but never clipping.
    const auto& x = s.emergencycall->samples();
    EXPECT_NEAR(s.emergencycall->length(), 2.3f, 0.05f);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    // Sums the squared samples between two times in seconds. The end is clipped to the clip's
    // length, which matters for the window ending at 2.3 s. The sum is not divided by the
    // duration, so only windows of equal width can be compared.
    auto energy = [&](float from, float to) {
        double e = 0;
        for (size_t i = size_t(from * 44100); i < size_t(to * 44100) && i < x.size(); ++i)
            e += x[i] * x[i];
        return e;
    };
    // Both windows last 0.1 s. The ring alone would fade from one to the next, so a rise means a
    // new strike.
    EXPECT_GT(energy(0.45f, 0.55f), energy(0.35f, 0.45f)) << "a second strike";
    EXPECT_LT(energy(2.1f, 2.3f), energy(0.9f, 1.1f)) << "the ring fades";
}

TEST_F(SoundTest, EachSliderMovesOnlyItsOwnMixerLevel) {
    engine::ui::Canvas& canvas = engine::ui::MakeCanvas(app, "Canvas");
    engine::GameObject& panel = engine::ui::CreateUiObject(app, "Volume", &canvas.gameObject());
    panel.SetActive(false);
    auto& levels = panel.AddComponent<SetAudioLevels>();
    levels.music = &engine::ui::MakeSlider(panel, "Music", -80, 0, -10);
    levels.sfx = &engine::ui::MakeSlider(panel, "Sfx", -80, 0, 0);
    int stray = 0;
    // Added before the first frame, which must remove it again.
    levels.sfx->onValueChanged.AddListener([&](float) { ++stray; });
    panel.SetActive(true);
    app.Step(0.02f);
    EXPECT_EQ(levels.mainMixer, &engine::Audio::Of(app).mixer());

    float music = 0, sfx = 0;
    engine::AudioMixer& mixer = engine::Audio::Of(app).mixer();
    // Read before the effects slider moves, as the value the music level must still have
    // afterwards.
    mixer.GetFloat("musicVol", music);
    levels.sfx->SetValue(-30);
    mixer.GetFloat("sfxVol", sfx);
    EXPECT_FLOAT_EQ(sfx, -30);
    float musicAfter = 0;
    mixer.GetFloat("musicVol", musicAfter);
    EXPECT_FLOAT_EQ(musicAfter, music);
    EXPECT_EQ(stray, 0) << "run-time handlers are replaced at the first frame";
    levels.music->SetValue(-20);
    mixer.GetFloat("musicVol", music);
    EXPECT_FLOAT_EQ(music, -20);
}

}  // namespace
