/*
 * Chooses an App's main camera and converts points between world, viewport and screen. pixelRect
 * gives the area in whole pixels, aspect comes from it, and the projection uses that aspect, so
 * the conversions in both directions rest on the same rectangle and matrices. Matrices are
 * left-handed with depth from -1 to 1, and screen y runs upwards. Cameras and lights join the
 * App's registry when enabled and leave it when disabled, and MainOf searches that list.
 */
#include "engine/scene/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/app.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/screen.h"

namespace engine {

Camera* Camera::main() { return MainOf(App::Current()); }

// The first enabled camera with the tag wins at once. Otherwise the lowest depth is taken, the
// earlier entry on a tie, and null comes back when none is enabled.
Camera* Camera::MainOf(App& app) {
    Camera* best = nullptr;
    for (Camera* c : SceneRegistry::Of(app).cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

glm::vec2 Camera::ScreenSize() const {
    if (targetTexture)
        return {static_cast<float>(targetTexture->width()),
                static_cast<float>(targetTexture->height())};
    const Screen& s = Screen::Of(app());
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

glm::ivec4 Camera::pixelRect() const {
    const glm::vec2 s = ScreenSize();
    // A target texture is covered whole; `rect` applies to the window only.
    if (targetTexture) return {0, 0, static_cast<int>(s.x), static_cast<int>(s.y)};
    const glm::vec4 r = glm::clamp(rect, glm::vec4(0), glm::vec4(1));
    const int x = static_cast<int>(r.x * s.x + 0.5f), y = static_cast<int>(r.y * s.y + 0.5f);
    // The size is cut at the screen's edge: x 0.75 with width 0.5 on 800 pixels gives 200 from x
    // 600. At least one pixel remains, so aspect and ScreenPointToRay never divide by zero.
    const int w = std::max(1, static_cast<int>(std::min(r.z, 1.0f - r.x) * s.x + 0.5f));
    const int h = std::max(1, static_cast<int>(std::min(r.w, 1.0f - r.y) * s.y + 0.5f));
    return {x, y, w, h};
}

float Camera::aspect() const {
    const glm::ivec4 p = pixelRect();
    return static_cast<float>(p.z) / static_cast<float>(p.w);
}

glm::mat4 Camera::ViewMatrix() const {
    // Scale is ignored: a camera's view is a rigid transform.
    const Transform& t = transform();
    const glm::mat4 world =
        glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Near stays above zero and far beyond near, since the projection divides by their difference.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the height: 5 at aspect 2 shows 10 units by 20.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n,
                                 f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // Behind the camera w is negative and the point comes out mirrored through
    // the centre; callers check z for that (off-screen markers undo it).
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // x and y run from 0 to 1 across the view, while z is the distance along the camera's forward
    // axis, not a depth buffer value.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::ivec4 p = pixelRect();
    return {static_cast<float>(p.x) + v.x * static_cast<float>(p.z),
            static_cast<float>(p.y) + v.y * static_cast<float>(p.w), v.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::ivec4 p = pixelRect();
    const glm::vec2 ndc((screen.x - static_cast<float>(p.x)) / static_cast<float>(p.z) * 2 - 1,
                        (screen.y - static_cast<float>(p.y)) / static_cast<float>(p.w) * 2 - 1);
    const glm::mat4 inv = glm::inverse(ViewProjection());
    // Depths -1 and 1 are the near and far planes. Dividing by w undoes the perspective, so the
    // ray starts on the near plane, and it also holds for orthographic cameras.
    glm::vec4 a = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 b = inv * glm::vec4(ndc, 1, 1);
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = glm::vec3(a);
    r.direction = glm::normalize(glm::vec3(b - a));
    return r;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Ray r = ScreenPointToRay(glm::vec2(screen));
    // screen.z is a distance along the camera's forward axis, not along the ray.
    const glm::vec3 fwd = transform().forward();
    // The ray is longer than its forward part, so the remaining depth is divided by that share:
    // depth 8.3 with the near plane at 0.3 and a share of 0.8 gives t 10. A ray with almost no
    // forward part stays at its origin.
    const float along = glm::dot(r.direction, fwd);
    const float nearDist = glm::dot(r.origin - transform().position(), fwd);
    const float t = along > 1e-6f ? (screen.z - nearDist) / along : 0.0f;
    return r.GetPoint(t);
}

// The registry's list holds plain pointers, so a camera has to leave it in OnDisable.
void Camera::OnEnable() { SceneRegistry::Add(SceneRegistry::Of(app()).cameras, this); }
void Camera::OnDisable() { SceneRegistry::Remove(SceneRegistry::Of(app()).cameras, this); }
void Light::OnEnable() { SceneRegistry::Add(SceneRegistry::Of(app()).lights, this); }
void Light::OnDisable() { SceneRegistry::Remove(SceneRegistry::Of(app()).lights, this); }

}  // namespace engine
