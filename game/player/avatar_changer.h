#pragma once
// Switches a character's avatar model and colours it. One model object per
// avatar index; each model's coloured parts are its "skinned renderer".

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/material.h"

namespace engine {
enum class AvatarShape;
class Animator;
class CharacterModel;
class GameObject;
}  // namespace engine

class AvatarChanger : public engine::Component {
public:
    std::vector<engine::GameObject*> avatars;
    std::vector<engine::CharacterModel*> rend;
    engine::Animator* _anim = nullptr;
    /// The dead body's controller set.
    bool second_anim = false;
    /// The falling controller set.
    bool thirdanim = false;
    int avt = 0;

    void OnAvatarchange(int a);
    void SetColor(const glm::vec4& c);
    /// Renderer i gets material list[i] (the skin, preview or ghost set).
    void SetMat(const std::vector<engine::MaterialPtr>& list);
    engine::CharacterModel* current() const;
};

/// The model shape of an avatar name of the game data ("Tall", "Round", "Cap"; others crested).
engine::AvatarShape AvatarShapeOf(const std::string& avatar);

/// The App's materials by the names the game data lists (skin, previewskin,
/// ghostskin); a name seen first gets a material fitting its set.
engine::MaterialPtr CharacterMaterial(engine::App& app, const std::string& name);
std::vector<engine::MaterialPtr> CharacterMaterials(engine::App& app,
                                                    const std::vector<std::string>& names);
