/*
 * Synthesises ambience loops, footsteps and cues as sample buffers, and plays the ambience of the
 * room the listener is in. The generators add tones and filtered noise into a buffer, then scale
 * it to a fixed peak. The room_sounds functions wrap the buffers in clips and keep them in a
 * per-App cache, so each is computed once. RoomAmbience asks for a loop when the wanted ambience
 * changes and crossfades between two sources.
 */
#include "game/ui/room_sounds.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/camera.h"
#include "game/map/match_map_scene.h"
#include "game/map/room_looks.h"
#include "game/player/player_controller.h"

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kRate = static_cast<float>(engine::AudioClip::kSampleRate);

// A linear congruential generator that relies on unsigned wrap-around. The same seed gives the
// same samples, so a sound comes out alike each time. Next uses the top 24 bits, which a float
// holds exactly, and maps them to -1 up to just below 1.
struct Noise {
    std::uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// One-pole low-pass over a buffer (a soft, filtered sound instead of a harsh one).
void LowPass(std::vector<float>& x, float cutoff) {
    // A higher cutoff brings a closer to 1, so the output follows the input faster and keeps more
    // of the treble.
    const float a = 1.0f - std::exp(-kTau * cutoff / kRate);
    float y = 0;
    for (float& v : x) v = y += a * (v - y);
}

void Normalize(std::vector<float>& x, float peak) {
    float m = 0;
    for (float v : x) m = std::max(m, std::abs(v));
    // A buffer that is practically silent is left alone, which also avoids dividing by zero.
    if (m > 1e-6f)
        for (float& v : x) v *= peak / m;
}

// Loops must join without a click: the last half second fades into the first.
void Loopable(std::vector<float>& x) {
    // For the 4.5 s ambience n is half a second, so 4 s remain. At i = 0 the start takes the
    // sample that followed the last one kept, so the wrap runs on smoothly, and by i = n the start
    // is itself again.
    const size_t n = std::min(x.size() / 4, static_cast<size_t>(kRate * 0.5f));
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        x[i] = x[i] * t + x[x.size() - n + i] * (1 - t);
    }
    x.resize(x.size() - n);
}

// Adds to what the buffer already holds and stops at its end. The factor t * 300 ramps the tone in
// over about 3 ms, so it does not start with a click.
void Tone(std::vector<float>& x, float at, float freq, float dur, float amp, float decay) {
    const size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < n && start + i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        x[start + i] += amp * std::exp(-t * decay) * std::min(1.0f, t * 300) * std::sin(kTau * freq * t);
    }
}

std::vector<float> Ambient(std::string_view name) {
    const float seconds = 4.5f;
    std::vector<float> x(static_cast<size_t>(seconds * kRate), 0.0f);
    Noise n{0x9e3779b9u + static_cast<std::uint32_t>(name.size()) * 7919u};
    // Every room has the station's low hum under it.
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Loopable leaves 4 s, in which 55, 110 and 165.5 Hz make 220, 440 and 662 whole cycles,
        // so the hum meets itself in phase at the seam.
        x[i] = 0.25f * std::sin(kTau * 55 * t) + 0.12f * std::sin(kTau * 110 * t) +
               0.05f * std::sin(kTau * 165.5f * t);
    }
    // Kept in a buffer of its own because the water sound uses it a second time.
    std::vector<float> hiss(x.size());
    for (float& v : hiss) v = n.Next();
    LowPass(hiss, 400);
    for (size_t i = 0; i < x.size(); ++i) x[i] += 0.35f * hiss[i];
    if (name == "bubbles" || name == "water") {
        const int count = name == "water" ? 22 : 12;
        for (int k = 0; k < count; ++k) {
            // Each bubble falls at a random point of its own slot, which spreads them evenly. With
            // 12 the slots are 0.375 s wide, so bubble 2 starts between 0.75 and 1.125 s.
            const float at = (static_cast<float>(k) + 0.5f * (n.Next() + 1)) * seconds / static_cast<float>(count);
            const float f = 500 + 400 * (n.Next() + 1);
            // A bubble: a short tone gliding up.
            const size_t s0 = static_cast<size_t>(at * kRate);
            for (size_t i = 0; i < static_cast<size_t>(0.06f * kRate) && s0 + i < x.size(); ++i) {
                const float t = static_cast<float>(i) / kRate;
                // The pitch heard is the rate of change of the phase, f * (1 + 12 * t), so a 500
                // Hz bubble ends near 860 Hz after 0.06 s.
                x[s0 + i] += 0.3f * std::exp(-t * 50) * std::sin(kTau * f * (1 + 6 * t) * t);
            }
        }
        // The swell runs at 0.25 Hz, one rise and fall in the 4 s loop, so it also joins up at the
        // seam.
        if (name == "water")
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += 0.3f * hiss[i] * (0.6f + 0.4f * std::sin(kTau * 0.25f * static_cast<float>(i) / kRate));
    } else if (name == "pumps" || name == "generator") {
        const float rate = name == "pumps" ? 0.9f : 6.0f;
        const float f = name == "pumps" ? 42.0f : 98.0f;
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float beat = 0.5f + 0.5f * std::sin(kTau * rate * t);
            // Squaring the beat narrows the pulses: halfway up, 0.5 becomes 0.25, which leaves
            // longer quiet gaps between them.
            x[i] += 0.35f * beat * beat * std::sin(kTau * f * t);
        }
    } else if (name == "sonar") {
        Tone(x, 0.3f, 1180, 2.0f, 0.35f, 2.2f);
        // This quieter ping ends at 4.1 s; its last 0.1 s lies in the tail that Loopable blends
        // into the start.
        Tone(x, 2.6f, 1180, 1.5f, 0.2f, 2.6f);
    } else if (name == "drip") {
        for (float at : {0.4f, 1.7f, 2.5f, 3.6f}) Tone(x, at, 1400 + 300 * n.Next(), 0.12f, 0.3f, 40);
    } else if (name == "beeps") {
        // The fifth beep, at 4.2 s, lies in the tail and folds onto the first at 0.2 s, where the
        // two blend into one.
        for (float at = 0.2f; at < seconds; at += 1.0f) Tone(x, at, 880, 0.12f, 0.18f, 10);
    } else if (name == "creak") {
        const size_t s0 = static_cast<size_t>(1.2f * kRate);
        for (size_t i = 0; i < static_cast<size_t>(1.1f * kRate) && s0 + i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Half a sine over 1.1 s, zero at both ends, so the creak swells and fades without a
            // click.
            const float env = std::sin(3.14159f * t / 1.1f);
            x[s0 + i] += 0.25f * env * std::sin(kTau * (70 + 25 * std::sin(kTau * 1.3f * t)) * t) *
                         (0.7f + 0.3f * std::sin(kTau * 31 * t));
        }
    }
    // The blend can change the loudest sample, so the level is set after it.
    Loopable(x);
    Normalize(x, 0.5f);
    return x;
}

std::vector<float> StepSound(std::string_view kind) {
    // A short filtered burst; the floor decides its colour, length and ring.
    float cutoff = 1800, len = 0.09f, ring = 0, ringDecay = 60;
    // A ring of 0 means no tone is added. The last branch takes metal and any kind not listed
    // above it.
    if (kind == "wood") cutoff = 900, len = 0.1f, ring = 180, ringDecay = 45;
    else if (kind == "tile") cutoff = 3200, len = 0.06f;
    else if (kind == "rubber") cutoff = 500, len = 0.07f;
    else if (kind == "soft") cutoff = 320, len = 0.08f;
    else if (kind == "wet") cutoff = 2400, len = 0.14f;
    else ring = 620, ringDecay = 35;  // metal: a faint clang
    std::vector<float> x(static_cast<size_t>(len * kRate));
    Noise n{0x2545f491u + static_cast<std::uint32_t>(kind.size())};
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Scaled by the length, the burst falls to e^-5, under one percent, by its end, whether
        // the step is short or long.
        x[i] = n.Next() * std::exp(-t * 5 / len);
    }
    LowPass(x, cutoff);
    if (ring > 0) Tone(x, 0, ring, len, 0.15f, ringDecay);
    // Added after the low-pass, so this second splash, from a third of the way in, stays brighter
    // than the step itself.
    if (kind == "wet")
        for (size_t i = x.size() / 3; i < x.size(); ++i) x[i] += 0.3f * n.Next() * std::exp(-static_cast<float>(i) / kRate * 30);
    Normalize(x, 0.45f);
    return x;
}

constexpr std::string_view kAmbiences[] = {"hum",   "bubbles",   "pumps", "sonar", "drip",
                                           "beeps", "generator", "creak", "water"};
constexpr std::string_view kSteps[] = {"metal", "wood", "tile", "rubber", "soft", "wet"};

template <size_t N>
bool Known(const std::string_view (&list)[N], std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

struct Cache {
    std::map<std::string, engine::AudioClipPtr, std::less<>> clips;
};

// Runs make only when the key is new. A null result is stored too, so an unknown cue is logged on
// its first request and quietly gives null afterwards.
engine::AudioClipPtr Cached(engine::App& app, const std::string& key,
                            const std::function<engine::AudioClipPtr()>& make) {
    auto& c = app.Statics<Cache>().clips;
    if (auto it = c.find(key); it != c.end()) return it->second;
    auto clip = make();
    c.emplace(key, clip);
    return clip;
}

}  // namespace

namespace room_sounds {

engine::AudioClipPtr MakeAmbience(std::string_view name) {
    return std::make_shared<engine::AudioClip>("ambience " + std::string(name), Ambient(name));
}

engine::AudioClipPtr MakeStep(std::string_view kind) {
    return std::make_shared<engine::AudioClip>("step " + std::string(kind), StepSound(kind));
}

engine::AudioClipPtr Ambience(engine::App& app, std::string_view name) {
    if (!Known(kAmbiences, name)) {
        engine::log::Error("unknown ambience '{}'; the hum plays", name);
        // Replaced before the key is built, so unknown names share the hum's cached clip.
        name = "hum";
    }
    return Cached(app, "ambience " + std::string(name), [&] { return MakeAmbience(name); });
}

engine::AudioClipPtr Step(engine::App& app, std::string_view kind) {
    if (!Known(kSteps, kind)) {
        engine::log::Error("unknown step kind '{}'; the metal step plays", kind);
        kind = "metal";
    }
    return Cached(app, "step " + std::string(kind), [&] { return MakeStep(kind); });
}

engine::AudioClipPtr StepAt(engine::App& app, glm::vec3 world) {
    const MatchMapScene* scene = MatchMapScene::Find(app);
    if (!scene) return nullptr;
    const std::string room = scene->map().RoomAt(world);
    const MapRoom* r = room.empty() ? nullptr : scene->map().FindRoom(room);
    // A point in no room, or in a room the map cannot find, gives null just as a missing scene
    // does, so callers must expect it.
    if (!r) return nullptr;
    return Step(app, RoomLooks::Of(app).For(*r).steps);
}

engine::AudioClipPtr Cue(engine::App& app, std::string_view name) {
    return Cached(app, "cue " + std::string(name), [&]() -> engine::AudioClipPtr {
        std::vector<float> x;
        if (name == "door") {
            // A pneumatic slide: filtered noise swelling and falling, with a soft thunk.
            x.resize(static_cast<size_t>(0.45f * kRate));
            Noise n{0x51ed270bu};
            for (size_t i = 0; i < x.size(); ++i) {
                const float t = static_cast<float>(i) / kRate;
                x[i] = n.Next() * std::sin(3.14159f * t / 0.45f);
            }
            LowPass(x, 700);
            // The thunk comes after the filter, so its attack is not softened, and it ends at 0.45
            // s, exactly with the clip.
            Tone(x, 0.36f, 90, 0.09f, 0.6f, 40);
        } else if (name == "lights-out") {
            // Power failing: a falling whine and a clunk.
            x.resize(static_cast<size_t>(0.9f * kRate));
            float phase = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                const float t = static_cast<float>(i) / kRate;
                // The pitch falls from 660 Hz to about 75 Hz at the end. Adding up the phase
                // sample by sample keeps the wave continuous while the frequency changes.
                phase += kTau * (620 * std::exp(-t * 3.2f) + 40) / kRate;
                x[i] = 0.4f * std::sin(phase) * std::exp(-t * 2.5f);
            }
            Tone(x, 0.05f, 60, 0.3f, 0.8f, 14);
        } else {
            engine::log::Error("unknown cue '{}'", name);
            return nullptr;
        }
        Normalize(x, 0.6f);
        return std::make_shared<engine::AudioClip>("cue " + std::string(name), std::move(x));
    });
}

}  // namespace room_sounds

void RoomAmbience::Awake() {
    engine::App& a = app();
    auto make = [&](const char* name) {
        engine::GameObject& o = a.CreateObject(name, &gameObject());
        auto& s = o.AddComponent<engine::AudioSource>();
        s.loop = true;
        s.outputGroup = engine::MixerGroup::Music;
        // Both sources start silent; Update sets their volumes from the mix.
        s.volume = 0;
        return &s;
    };
    m_a = make("Ambience A");
    m_b = make("Ambience B");
}

void RoomAmbience::Update() {
    engine::GameObject* who = listener;
    // Without a set listener the player's MainBody is followed. If there is none, or it stands in
    // no known room, the last loop keeps playing.
    if (!who)
        if (PlayerController* me = PlayerController::manager()) who = me->MainBody;
    const MatchMapScene* scene = MatchMapScene::Find(app());
    if (who && scene) {
        const std::string room = scene->map().RoomAt(who->transform().position());
        if (const MapRoom* r = room.empty() ? nullptr : scene->map().FindRoom(room)) {
            const std::string& want = RoomLooks::Of(app()).For(*r).ambience;
            // Rooms that share an ambience do not restart it. The name starts out empty, so the
            // first named loop fades in from silence.
            if (want != m_current) {
                // The fading-out loop becomes B; the new one starts on A.
                std::swap(m_a, m_b);
                m_a->clip = room_sounds::Ambience(app(), want);
                m_a->Play();
                // The mix is A's share, so the swap must mirror it to keep the old loop's level.
                // From 1 it becomes 0; from 0.25, in the middle of a fade, it becomes 0.75 and the
                // old loop goes on at 0.25.
                m_mix = 1 - m_mix;
                m_current = want;
            }
        }
    }
    const float dt = app().time().unscaledDeltaTime();
    // Runs on unscaled time, so game speed does not stretch the fade. The lower bound of 0.05 s
    // prevents a division by zero.
    m_mix = std::min(1.0f, m_mix + dt / std::max(fade, 0.05f));
    m_a->volume = volume * m_mix;
    m_b->volume = volume * (1 - m_mix);
    if (m_mix >= 1 && m_b->isPlaying()) m_b->Stop();
}
