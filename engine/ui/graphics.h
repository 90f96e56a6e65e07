#pragma once
// What an interface object shows: images (flat, rounded or round shapes, a
// sprite, radial or linear fill) and text. The renderer draws them; the tree
// only holds what and where.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Graphic : public Component {
public:
    glm::vec4 color{1};
    /// Takes pointer input (hit testing stops at the topmost such graphic).
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    /// Colour multiplied by the tint a selectable applies (pressed, disabled).
    glm::vec4 drawColor() const { return color * m_tint; }
    void SetTint(glm::vec4 t) { m_tint = t; }

private:
    glm::vec4 m_tint{1};
    mutable RectTransform* m_rect = nullptr;
};

enum class ImageShape { Rect, Rounded, Circle };
enum class FillMethod { None, Radial360, Horizontal, Vertical };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 12;  ///< canvas units, for Rounded
    TexturePtr sprite;        ///< drawn tinted by the colour; none draws the shape
    /// What a camera drew (shown instead of the sprite).
    RenderTexturePtr renderTexture;
    FillMethod fillMethod = FillMethod::None;
    /// 0..1 of the shape shown; radial fill starts at the top.
    float fillAmount = 1;
    bool fillClockwise = true;
    /// Border drawn inside the edge when width > 0.
    glm::vec4 outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 24;  ///< canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    /// A dark outline keeps labels readable over the scene (names over heads).
    bool outline = false;
    glm::vec4 outlineColor{0, 0, 0, 0.85f};
    /// Set by a focused input field: draw a caret after the last character.
    bool showCaret = false;
};

}  // namespace engine::ui
