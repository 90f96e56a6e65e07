/*
 * Assembles a character from small child objects that use cached meshes and shared materials, and
 * recolours or fades it afterwards. Build clears the previous parts, takes the proportions from
 * DimsOf, then creates legs, body, arms, head, trimmings and floor shadow through Part and a local
 * render helper that records the renderers. SetColor and SetAlpha work on those recorded lists, so
 * before a Build they only store their values. Meshes and default materials are held per App,
 * while colour and alpha are set on each renderer.
 */
#include "engine/scene/character_model.h"

#include <algorithm>
#include <map>

#include "engine/core/app.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"

namespace engine {
namespace {

struct ShapeDims {
    float bodyWidth;   // scales the body profile radius
    float bodyHeight;  // scales the body profile height
    float headRadius;
    float legLength;
    float armLength;
};

ShapeDims DimsOf(AvatarShape s) {
    switch (s) {
        case AvatarShape::Tall:
            return {0.82f, 1.35f, 0.2f, 0.40f, 0.36f};
        case AvatarShape::Round:
            return {1.32f, 0.78f, 0.28f, 0.24f, 0.24f};
        case AvatarShape::Capped:
            return {1.0f, 1.0f, 0.24f, 0.32f, 0.3f};
        case AvatarShape::Crested:
            return {1.0f, 1.0f, 0.24f, 0.32f, 0.3f};
    }
    return {1, 1, 0.24f, 0.32f, 0.3f};
}

// The meshes of one App's characters, shared so equal parts draw as one batch.
struct CharacterMeshes {
    std::map<int, MeshPtr> bodies;
    std::map<std::pair<int, int>, MeshPtr> capsules;  // (radius mm, height mm)
    std::map<int, MeshPtr> spheres;                   // radius mm
    MeshPtr capTop, capBrim, antenna, shadow;

    MeshPtr Body(AvatarShape s) {
        // The reference is to the map's own slot, null on first lookup, so filling m fills the
        // cache. Capped and Crested have equal dimensions but separate entries, as the key is the
        // shape.
        auto& m = bodies[static_cast<int>(s)];
        if (!m) {
            const ShapeDims d = DimsOf(s);
            // Hips at y = 0; a toy pawn's bell: wide at the base, tapering to the neck.
            const std::vector<glm::vec2> base = {{0.0f, 0.0f},   {0.24f, 0.01f}, {0.30f, 0.08f},
                                                 {0.31f, 0.2f},  {0.28f, 0.36f}, {0.22f, 0.52f},
                                                 {0.15f, 0.62f}, {0.0f, 0.66f}};
            std::vector<glm::vec2> p;
            // For Round the widest point becomes 0.31 times 1.32 = 0.409 and the top 0.66 times
            // 0.78 = 0.515. Both ends stay at radius 0, so the lathe adds no caps.
            for (auto q : base) p.push_back({q.x * d.bodyWidth, q.y * d.bodyHeight});
            m = meshes::Lathe("character body", p, 20);
        }
        return m;
    }
    MeshPtr Capsule(float r, float h) {
        // Keys are truncated to whole millimetres, so sizes that differ by less can share the mesh
        // of whichever was asked for first.
        auto& m = capsules[{static_cast<int>(r * 1000), static_cast<int>(h * 1000)}];
        if (!m) m = meshes::Capsule(r, h, 12, 4);
        return m;
    }
    MeshPtr Sphere(float r) {
        auto& m = spheres[static_cast<int>(r * 1000)];
        if (!m) m = meshes::Sphere(r, 18, 12);
        return m;
    }
    // Eyes are tiny: a coarse sphere looks the same and costs a tenth.
    MeshPtr Eye(float r) {
        auto& m = eyes[static_cast<int>(r * 1000)];
        if (!m) m = meshes::Sphere(r, 8, 5);
        return m;
    }
    // Kept apart from spheres: both maps are keyed by radius alone, and a single one could hand
    // out a coarse eye where a full sphere was asked for.
    std::map<int, MeshPtr> eyes;
};

// The position is relative to the parent, and the layer is copied from it so a camera's culling
// mask treats the part like the rest. Parts of every depth go into the list that Clear searches.
GameObject& Part(App& app, std::vector<GameObject*>& parts, const char* name, GameObject& parent,
                 glm::vec3 pos) {
    GameObject& o = app.CreateObject(name, &parent);
    o.SetLayer(parent.layer());
    o.transform().SetLocalPosition(pos);
    parts.push_back(&o);
    return o;
}

}  // namespace

CharacterMaterials& CharacterMaterials::Defaults(App& app) {
    auto& m = app.Statics<CharacterMaterials>();
    if (!m.skin) {
        m.skin = Material::Lit("character skin", glm::vec4(1));
        m.skin->rim = kCharacterRim;
        m.eyes = Material::Unlit("character eyes", glm::vec4(0.05f, 0.05f, 0.08f, 1));
        m.shadow = Material::Transparent("character shadow", glm::vec4(0, 0, 0, 0.35f), false);
        m.shadow->renderQueue = render_queue::kTransparent - 10;
        m.ghost = Material::Transparent("character ghost", glm::vec4(1, 1, 1, 0.5f));
    }
    return m;
}

void CharacterModel::Clear() {
    // Only direct children are destroyed (they take their own children along);
    // the rest of m_parts is compared by address, never dereferenced.
    const std::vector<GameObject*> kids = gameObject().children();
    for (GameObject* o : kids)
        if (std::find(m_parts.begin(), m_parts.end(), o) != m_parts.end())
            app().DestroyImmediate(*o);
    // These are plain pointers to the destroyed parts and their renderers, and would dangle if
    // kept until the next Build.
    m_parts.clear();
    colored.clear();
    renderers.clear();
    body = head = leftArm = rightArm = leftLeg = rightLeg = shadow = nullptr;
}

void CharacterModel::Build(AvatarShape shape, glm::vec4 c) {
    Build(shape, CharacterMaterials::Defaults(app()), c);
}

void CharacterModel::Build(AvatarShape shape, const CharacterMaterials& materials, glm::vec4 c) {
    Clear();
    m_shape = shape;
    m_color = c;
    m_materials = materials;
    App& a = app();
    auto& cache = a.Statics<CharacterMeshes>();
    const ShapeDims d = DimsOf(shape);
    GameObject& root = gameObject();

    auto render = [&](GameObject& o, MeshPtr mesh, const MaterialPtr& mat, bool wearsColor) {
        auto& r = o.AddComponent<MeshRenderer>(std::move(mesh), mat);
        r.castShadows = false;
        renderers.push_back(&r);
        if (wearsColor) colored.push_back(&r);
        return &r;
    };

    // The hip lies a little below the leg's top so that leg and body overlap. With legLength 0.32
    // the hip is at 0.28, and the capsule, centred 0.14 lower, spans -0.02 to 0.30.
    const float hip = d.legLength - 0.04f;
    // Legs: pivot at the hip joint, stubby capsule hanging below it.
    for (int side = -1; side <= 1; side += 2) {
        GameObject& leg = Part(a, m_parts, side < 0 ? "LeftLeg" : "RightLeg", root,
                               {0.13f * d.bodyWidth * static_cast<float>(side), hip, 0});
        GameObject& mesh = Part(a, m_parts, "LegMesh", leg, {0, -d.legLength * 0.5f + 0.02f, 0});
        render(mesh, cache.Capsule(0.1f * std::max(1.0f, d.bodyWidth * 0.9f), d.legLength),
               materials.skin, true);
        (side < 0 ? leftLeg : rightLeg) = &leg;
    }

    // Arms and head hang from the body and move with it; legs and shadow hang from the root and
    // stay put when the body bobs.
    GameObject& b = Part(a, m_parts, "Body", root, {0, hip, 0});
    body = &b;
    // Body and head throw the floor shadow; limbs and details would double its cost for little.
    render(b, cache.Body(shape), materials.skin, true)->castShadows = true;
    const float bodyTop = 0.66f * d.bodyHeight;

    // Arms: pivot at the shoulder, angled slightly out.
    for (int side = -1; side <= 1; side += 2) {
        const float shoulderY = bodyTop * 0.68f;
        const float shoulderX = 0.25f * d.bodyWidth * static_cast<float>(side);
        GameObject& arm =
            Part(a, m_parts, side < 0 ? "LeftArm" : "RightArm", b, {shoulderX, shoulderY, 0});
        arm.transform().SetLocalEulerAngles({0, 0, -18.0f * static_cast<float>(side)});
        GameObject& mesh = Part(a, m_parts, "ArmMesh", arm,
                                {0.03f * static_cast<float>(side), -d.armLength * 0.4f, 0});
        render(mesh, cache.Capsule(0.075f, d.armLength), materials.skin, true);
        (side < 0 ? leftArm : rightArm) = &arm;
    }

    const float headY = bodyTop + d.headRadius * 0.72f;
    GameObject& h = Part(a, m_parts, "Head", b, {0, headY, 0});
    head = &h;
    render(h, cache.Sphere(d.headRadius), materials.skin, true)->castShadows = true;
    for (int side = -1; side <= 1; side += 2) {
        const float r = d.headRadius;
        // The centre sits about 0.98 r from the head's centre, just under the surface, so the
        // flattened eye bulges out of the +Z side.
        GameObject& eye =
            Part(a, m_parts, "Eye", h, {0.36f * r * static_cast<float>(side), 0.12f * r, 0.9f * r});
        eye.transform().SetLocalScale({1, 1.3f, 0.6f});
        render(eye, cache.Eye(0.16f * r), materials.eyes, false);
    }
    // headY is measured from the body's pivot, hence the added hip. Tall gives 0.36 + 1.035 + 0.2
    // = 1.595.
    m_height = hip + headY + d.headRadius;

    if (shape == AvatarShape::Capped) {
        if (!cache.capTop) {
            cache.capTop = meshes::Lathe(
                "cap", {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.24f, 0.07f}, {0.18f, 0.14f}, {0.0f, 0.16f}},
                18);
            cache.capBrim = meshes::Cylinder(0.14f, 0.025f, 16);
        }
        GameObject& cap = Part(a, m_parts, "Cap", h, {0, d.headRadius * 0.45f, -0.01f});
        cap.transform().SetLocalEulerAngles({-8, 0, 0});
        // Skin material without wearsColor: the cap stays off-white for every player colour, yet
        // still changes to the ghost material along with the body.
        auto* r = render(cap, cache.capTop, materials.skin, false);
        r->SetColor({0.96f, 0.96f, 0.98f, 1});
        GameObject& brim = Part(a, m_parts, "Brim", cap, {0, 0.01f, 0.22f});
        brim.transform().SetLocalScale({1.2f, 1, 1});
        auto* br = render(brim, cache.capBrim, materials.skin, false);
        br->SetColor({0.96f, 0.96f, 0.98f, 1});
        m_height += 0.08f;
    } else if (shape == AvatarShape::Crested) {
        if (!cache.antenna) cache.antenna = meshes::Cylinder(0.022f, 0.26f, 8);
        GameObject& stalk = Part(a, m_parts, "Antenna", h, {0.02f, d.headRadius + 0.1f, 0});
        stalk.transform().SetLocalEulerAngles({0, 0, -12});
        render(stalk, cache.antenna, materials.skin, true);
        GameObject& tip = Part(a, m_parts, "AntennaTip", stalk, {0, 0.15f, 0});
        auto* tr = render(tip, cache.Sphere(0.065f), materials.skin, false);
        tr->SetColor({1.0f, 0.86f, 0.25f, 1});
        m_height += 0.28f;
    } else if (shape == AvatarShape::Tall) {
        // A small flat top knot keeps the tall one readable from straight above.
        GameObject& knot = Part(a, m_parts, "TopKnot", h, {0, d.headRadius * 0.95f, 0});
        knot.transform().SetLocalScale({1, 0.6f, 1});
        render(knot, cache.Sphere(0.08f), materials.skin, true);
    }

    // 25 rays over 360 degrees are 15 degrees apart, and the last repeats the first to close the
    // disc.
    if (!cache.shadow) cache.shadow = meshes::Fan(0.42f, 360, 25);
    GameObject& s = Part(a, m_parts, "Shadow", root, {0, 0.015f, 0});
    s.transform().SetLocalScale(glm::vec3(std::max(1.0f, d.bodyWidth)));
    shadow = &s;
    render(s, cache.shadow, materials.shadow, false);

    // Fresh renderers start on the skin material, so rebuilding a faded model has to apply the
    // alpha again; at full alpha SetColor is enough.
    SetColor(c);
    if (m_alpha < 1) SetAlpha(m_alpha);
}

// The alpha of c is stored but not drawn; m_alpha is used instead, so recolouring a ghost does not
// make it solid.
void CharacterModel::SetColor(glm::vec4 c) {
    m_color = c;
    for (MeshRenderer* r : colored) r->SetColor({c.r, c.g, c.b, m_alpha});
}

void CharacterModel::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Values from 0.999 up count as opaque, so a fade that ends a rounding error below 1 still
    // returns to the skin material.
    const bool see = m_alpha < 0.999f;
    for (MeshRenderer* r : renderers) {
        if (r->sharedMaterial == m_materials.shadow) continue;
        // Testing for both materials lets the swap work in either direction. Without a ghost
        // material the skin stays.
        if (r->sharedMaterial == m_materials.skin || r->sharedMaterial == m_materials.ghost)
            r->sharedMaterial = see && m_materials.ghost ? m_materials.ghost : m_materials.skin;
        glm::vec4 col = r->color();
        col.a = m_alpha;
        r->SetColor(col);
    }
    if (shadow) shadow->SetActive(!see);
}

}  // namespace engine
