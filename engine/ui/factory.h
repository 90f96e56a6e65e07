#pragma once
// Builders for common widgets in the house look (dark translucent rounded
// cards, rounded buttons with a big label). Each returns the created
// component; its object is named `name` so tests can find it.

#include <string>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace style {
inline constexpr glm::vec4 kPanel{0.05f, 0.09f, 0.16f, 0.82f};
inline constexpr glm::vec4 kButton{0.16f, 0.52f, 0.86f, 1.0f};
inline constexpr glm::vec4 kTrack{0.18f, 0.23f, 0.32f, 1.0f};
inline constexpr glm::vec4 kAccent{1.0f, 0.78f, 0.22f, 1.0f};
inline constexpr glm::vec4 kText{0.96f, 0.97f, 1.0f, 1.0f};
inline constexpr float kSmall = 18, kMedium = 24, kLarge = 34;
}  // namespace style

/// A root canvas object with its RectTransform.
Canvas& MakeCanvas(App& app, std::string name, glm::vec2 referenceResolution = {1280, 720},
                   int sortingOrder = 0);
/// A rounded dark card.
Image& MakePanel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size);
/// Code points of the icon font that texts may use; registered before the window opens, so the
/// renderer puts exactly these into its glyph atlas.
std::vector<unsigned>& IconCodepoints();
/// Where the icon font is installed (Debian's fonts-material-design-icons-iconfont).
inline constexpr const char* kIconFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
/// UTF-8 for one code point (icon glyphs live in the private use area).
std::string Utf8(unsigned codepoint);

Text& MakeText(GameObject& parent, std::string name, std::string text, float size = style::kMedium,
               TextAnchor align = TextAnchor::MiddleLeft);
Button& MakeButton(GameObject& parent, std::string name, std::string label,
                   glm::vec2 size = {200, 64}, glm::vec4 color = style::kButton);
Toggle& MakeToggle(GameObject& parent, std::string name, std::string label, bool on = false);
Slider& MakeSlider(GameObject& parent, std::string name, float minValue, float maxValue,
                   float value);
InputField& MakeInputField(GameObject& parent, std::string name, std::string placeholder,
                           int characterLimit = 0);
Dropdown& MakeDropdown(GameObject& parent, std::string name, std::vector<std::string> options);
/// Base circle with a handle circle; `diameter` in canvas units.
Joystick& MakeJoystick(GameObject& parent, std::string name, float diameter = 220);
/// A vertical scroll list; add rows under the returned content object.
ScrollRect& MakeScrollList(GameObject& parent, std::string name, glm::vec2 size);

}  // namespace engine::ui
