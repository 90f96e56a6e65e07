#pragma once
// A camera looks along its object's +Z. Each camera draws into its own
// viewport (a normalised rect of the screen), clears as asked and draws only
// the layers in its culling mask; cameras draw in order of depth.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/scene/ray.h"
#include "engine/scene/render_texture.h"

namespace engine {

enum class ClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500;
    bool orthographic = false;
    float orthographicSize = 5;  ///< half the view height in world units
    /// Viewport as x, y, width, height in 0..1 of the screen (origin bottom left).
    glm::vec4 rect{0, 0, 1, 1};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.02f, 0.07f, 0.16f, 1};
    std::uint32_t cullingMask = 0xffffffffu;
    float depth = 0;
    /// Draw into this texture instead of the screen (its viewport is then the whole texture).
    RenderTexturePtr targetTexture;

    /// The enabled camera tagged "MainCamera" (else the enabled one of lowest depth) of the current
    /// App.
    static Camera* main();
    static Camera* MainOf(App& app);

    /// Viewport in screen pixels: x, y, width, height.
    glm::ivec4 pixelRect() const;
    float aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    /// Pixels from the screen's bottom left; z is the distance in front of the camera (negative
    /// behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// 0..1 across this camera's viewport; z as above.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Ray from the camera through a screen pixel position.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    /// The point `screen.z` in front of the camera under a screen pixel position.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    bool layerVisible(int layer) const {
        return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    glm::vec2 ScreenSize() const;
};

/// The one directional light of a scene (more are allowed; the brightest wins).
class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
};

}  // namespace engine
