#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to eased progress.
// Back and elastic overshoot outside [0, 1]. Flash kinds make `overshoot`
// strokes (rounded up) alternately toward the end and back, so an odd count
// ends at the end value and an even one at the start.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

/// The ease a tween gets unless told otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress. `overshoot` is the back overshoot, the elastic amplitude or
/// the flash stroke count; `period` the elastic period (0: default).
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);
/// Parses a name such as "OutBack" (case-sensitive); empty for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
