/*
 * Switches a character between avatar models and keeps its animator matched to the model on show.
 * OnAvatarchange sets avt, which current() and SetColor then use, so a colour set earlier applies
 * to the earlier model. The free functions below supply shared materials by name, which SetMat can
 * put on the models.
 */
#include "game/player/avatar_changer.h"

#include <map>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "game/match/game_data.h"
#include "game/player/character_animators.h"

namespace {
// Held through the App's Statics, so each App has its own materials.
struct MaterialLibrary {
    std::map<std::string, engine::MaterialPtr, std::less<>> byName;
};
}  // namespace

engine::AvatarShape AvatarShapeOf(const std::string& avatar) {
    if (avatar == "Tall") return engine::AvatarShape::Tall;
    if (avatar == "Round") return engine::AvatarShape::Round;
    if (avatar == "Cap") return engine::AvatarShape::Capped;
    return engine::AvatarShape::Crested;
}

// Repeated calls with one name return the same material object, so a change to it shows on
// everything that uses it.
engine::MaterialPtr CharacterMaterial(engine::App& app, const std::string& name) {
    auto& lib = app.Statics<MaterialLibrary>().byName;
    if (auto it = lib.find(name); it != lib.end()) return it->second;
    engine::MaterialPtr m;
    // A prefix test: "ghostskin" becomes half transparent, while "previewskin" gets the lit
    // material.
    if (name.rfind("ghost", 0) == 0) {
        m = engine::Material::Transparent(name, glm::vec4(1, 1, 1, 0.5f));
    } else {
        m = engine::Material::Lit(name, glm::vec4(1));
    }
    m->rim = engine::kCharacterRim;
    lib.emplace(name, m);
    return m;
}

std::vector<engine::MaterialPtr> CharacterMaterials(engine::App& app,
                                                    const std::vector<std::string>& names) {
    std::vector<engine::MaterialPtr> out;
    out.reserve(names.size());
    for (const auto& n : names) out.push_back(CharacterMaterial(app, n));
    return out;
}

// Null when avt lies outside rend, which callers must check.
engine::CharacterModel* AvatarChanger::current() const {
    return avt >= 0 && avt < static_cast<int>(rend.size()) ? rend[static_cast<size_t>(avt)]
                                                           : nullptr;
}

// An index out of range is logged and replaced by 0: asking for 9 with 6 models shows model 0.
// With no models at all it returns and leaves avt as it was.
void AvatarChanger::OnAvatarchange(int a) {
    if (a < 0 || a >= static_cast<int>(avatars.size())) {
        engine::log::Error("avatar {} does not exist ({} models); avatar 0 shown", a,
                           avatars.size());
        a = 0;
        if (avatars.empty()) return;
    }
    // Stored before the animator check, so current() is right even for a character without an
    // animator.
    avt = a;
    for (size_t i = 0; i < avatars.size(); ++i)
        if (avatars[i]) avatars[i]->SetActive(static_cast<int>(i) == a);
    if (!_anim) return;
    const GameData& d = GameData::data() ? *GameData::data() : GameData::Asset(app());
    const size_t i = static_cast<size_t>(a);
    if (i < d.charavatar.size()) _anim->SetAvatar(d.charavatar[i]);
    // second_anim wins when both flags are set. A set too short for the index falls back to the
    // "walk" controller.
    const std::vector<std::string>& set = second_anim ? d.dead_anim
                                          : thirdanim ? d.fall_animator
                                                      : d.animators;
    _anim->SetController(
        CharacterAnimatorController(i < set.size() ? set[i] : std::string("walk")));
    // Comes last, once both the avatar and the controller are in place.
    _anim->Rebind();
}

void AvatarChanger::SetColor(const glm::vec4& c) {
    if (engine::CharacterModel* m = current())
        for (engine::MeshRenderer* r : m->colored) r->SetColor(c);
}

// Unlike SetColor this reaches every model, hidden ones included. It stops at the shorter list and
// skips null entries, whose models keep their material.
void AvatarChanger::SetMat(const std::vector<engine::MaterialPtr>& list) {
    for (size_t i = 0; i < rend.size() && i < list.size(); ++i)
        if (rend[i] && list[i])
            for (engine::MeshRenderer* r : rend[i]->colored) r->sharedMaterial = list[i];
}
