#pragma once
// The procedural character: a rounded toy-pawn figure (round head with two dot
// eyes, tapered body, stubby arms and legs) in one of several silhouettes.
// Parts are child objects so procedural animation can swing limbs and bob the
// body; the body parts wear the player colour as a per-renderer colour over a
// shared skin material.

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/material.h"

namespace engine {

class GameObject;
class MeshRenderer;

enum class AvatarShape {
    Tall = 0,     ///< slim, long body, small head
    Round = 1,    ///< short and wide, big head
    Capped = 2,   ///< standard body with a peaked cap
    Crested = 3,  ///< standard body with an antenna on the head
};
constexpr int kAvatarShapeCount = 4;

/// Strength of the light rim on character skins: keeps every colour's outline readable on any
/// floor, from above and from behind.
constexpr float kCharacterRim = 0.55f;

/// Materials a model is built with. `skin` carries the player colour; all are
/// shared, so one "_StencilComp" change reaches every character.
struct CharacterMaterials {
    MaterialPtr skin;
    MaterialPtr eyes;
    MaterialPtr shadow;
    /// Transparent twin of `skin` used while the model is see-through (ghosts).
    MaterialPtr ghost;
    /// Default materials of an App (created on first use, shared by every model of that App).
    static CharacterMaterials& Defaults(App& app);
    /// All of them, for bulk property changes.
    std::vector<MaterialPtr> All() const { return {skin, eyes, shadow, ghost}; }
};

class CharacterModel : public Component {
public:
    /// Builds the parts under this object. Calling it again rebuilds with the new shape.
    void Build(AvatarShape shape, const CharacterMaterials& materials, glm::vec4 color);
    /// Builds with the App's default materials.
    void Build(AvatarShape shape, glm::vec4 color);
    void SetColor(glm::vec4 color);
    /// Alpha below 1 needs transparent materials (ghosts); the model swaps them in.
    void SetAlpha(float alpha);
    AvatarShape shape() const { return m_shape; }
    glm::vec4 color() const { return m_color; }

    /// Height of the top of the head above the feet (for name labels).
    float height() const { return m_height; }

    // Parts (children of this object), valid after Build.
    GameObject* body = nullptr;  ///< pivot at the hips; bob it for walking
    GameObject* head = nullptr;
    GameObject* leftArm = nullptr;  ///< pivot at the shoulder
    GameObject* rightArm = nullptr;
    GameObject* leftLeg = nullptr;  ///< pivot at the hip joint; swing about X
    GameObject* rightLeg = nullptr;
    GameObject* shadow = nullptr;  ///< soft blob on the floor
    /// Renderers that wear the player colour.
    std::vector<MeshRenderer*> colored;
    /// Every renderer of the model.
    std::vector<MeshRenderer*> renderers;

private:
    void Clear();
    AvatarShape m_shape = AvatarShape::Tall;
    glm::vec4 m_color{1};
    float m_height = 1.4f;
    float m_alpha = 1;
    CharacterMaterials m_materials;
    std::vector<GameObject*> m_parts;
};

}  // namespace engine
