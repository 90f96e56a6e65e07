/*
 * Turns linear progress into eased progress and converts between Ease values and their names.
 * EaseValue settles both ends first, then evaluates the chosen curve, with helpers for the bounce,
 * elastic and flash families. Many Out and InOut forms are mirrored or half-scaled versions of
 * another curve, so a change to a helper alters several eases at once. No state is kept between
 * calls.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Indexed by the numeric value of Ease, so the order must match the enum exactly; a new ease needs
// its name at the same position.
constexpr std::array<std::string_view, 35> kNames = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};

// Four parabolas of equal steepness. The first reaches 1 at t = 1/2.75; the later ones dip to
// 0.75, 0.9375 and 0.984375 and return to 1 where they meet, so the curve has no jumps.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float Elastic(float t, float amplitude, float period) {
    // In-elastic; the other kinds are built from it.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Zero selects the default period and would otherwise be a divisor below.
    if (period == 0) period = 0.3f;
    float s;
    // An amplitude below 1 could not reach the end value, and asin(1 / amplitude) would have no
    // real result. The phase shift s is chosen so that the wave equals 1 at t = 1.
    if (amplitude < 1) {
        amplitude = 1;
        s = period / 4;
    } else {
        s = period / (2 * kPi) * std::asin(1 / amplitude);
    }
    t -= 1;
    return -(amplitude * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / period));
}

// Flash kinds: `count` strokes (rounded up), alternately toward the end and back
// to the start, each shaped by the kind (0 linear, 1 in, 2 out, 3 in-out).
int FlashStrokes(float count) { return std::max(1, int(std::ceil(count))); }

float FlashCurve(float t, float count, int kind) {
    const int n = FlashStrokes(count);
    const float pos = t * float(n);
    // Limits the stroke index in case rounding brings pos up to n. With 3 linear strokes and t =
    // 0.4, pos is 1.2, so stroke 1 is 0.2 done and, running backwards, returns 0.8.
    const int k = std::min(n - 1, int(pos));
    const float u = pos - float(k);
    float v = u;
    if (kind == 1) v = u * u;
    if (kind == 2) v = 1 - (1 - u) * (1 - u);
    if (kind == 3) v = u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    return k % 2 == 0 ? v : 1 - v;
}
}  // namespace

float EaseValue(Ease e, float t, float o, float p) {
    const bool flash =
        e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash;
    if (t <= 0) return 0;
    // Exact end values are returned here because some formulas miss them: InExpo at 0 would give
    // about 0.001. Flash kinds with an even stroke count finish at the start; the default
    // overshoot of 1.70158 rounds up to 2 strokes and so ends at 0.
    if (t >= 1) return flash && FlashStrokes(o) % 2 == 0 ? 0.0f : 1.0f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            // Both halves give 0.5 at the midpoint, as the other InOut polynomials do.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1;
            return 1 + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            const float u = t - 1;
            return 1 + 16 * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                            : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            // The early returns keep t between 0 and 1, so the circle formulas never take the root
            // of a negative number.
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InElastic:
            return Elastic(t, o, p);
        case Ease::OutElastic:
            // Mirrors the in-curve in both time and value, 1 - f(1 - t); OutBounce is turned into
            // InBounce the same way.
            return 1 - Elastic(1 - t, o, p);
        case Ease::InOutElastic:
            // Each half runs a whole elastic curve at half height. The default period is replaced
            // here, before Elastic would substitute its own shorter 0.3.
            return t < 0.5f ? 0.5f * Elastic(2 * t, o, p == 0 ? 0.45f : p)
                            : 1 - 0.5f * Elastic(2 - 2 * t, o, p == 0 ? 0.45f : p);
        case Ease::InBack:
            // Negative while t is below o / (o + 1); with the default overshoot, t = 0.5 gives
            // about -0.088.
            return t * t * ((o + 1) * t - o);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((o + 1) * u + o) + 1;
        }
        case Ease::InOutBack: {
            // Halving the curve would also halve its overshoot, so the larger factor makes up for
            // it: with the default, the dip is about -0.1, as in InBack.
            const float s = o * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return 0.5f * (u * u * ((s + 1) * u - s));
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 this takes OutBounce(0.5) = 0.766 and returns 0.5 * (1 - 0.766), about
            // 0.117.
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t))
                            : 0.5f * OutBounce(2 * t - 1) + 0.5f;
        case Ease::Flash:
            return FlashCurve(t, o, 0);
        case Ease::InFlash:
            return FlashCurve(t, o, 1);
        case Ease::OutFlash:
            return FlashCurve(t, o, 2);
        case Ease::InOutFlash:
            return FlashCurve(t, o, 3);
    }
    // Reached only by a value outside the enum, which is treated as linear; EaseName falls back
    // the same way.
    return t;
}

// Compares whole names in table order, and the matching index becomes the enum value.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease e) {
    const auto i = static_cast<size_t>(e);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

}  // namespace engine
