/*
 * Builds materials from presets and keeps two tables of named properties, one for integers and one
 * for floats. The factories start from the member defaults in the class and change only what
 * differs; the tables are searched by string_view, and a key string is built only when a name is
 * first set.
 */
#include "engine/scene/material.h"

namespace engine {

Material::Material(std::string name, glm::vec4 c) : color(c), m_name(std::move(name)) {}

std::shared_ptr<Material> Material::Lit(std::string name, glm::vec4 c) {
    return std::make_shared<Material>(std::move(name), c);
}

std::shared_ptr<Material> Material::Unlit(std::string name, glm::vec4 c) {
    auto m = std::make_shared<Material>(std::move(name), c);
    m->shading = Shading::Unlit;
    return m;
}

std::shared_ptr<Material> Material::Transparent(std::string name, glm::vec4 c, bool lit) {
    auto m = std::make_shared<Material>(std::move(name), c);
    m->shading = lit ? Shading::Lit : Shading::Unlit;
    m->blend = Blend::Alpha;
    // Left on, depth writes would let a see-through surface hide whatever is drawn behind it
    // later.
    m->depthWrite = false;
    m->renderQueue = render_queue::kTransparent;
    return m;
}

void Material::SetInt(std::string_view name, int value) {
    auto it = m_ints.find(name);
    if (it == m_ints.end())
        m_ints.emplace(std::string(name), value);
    else
        it->second = value;
}

int Material::GetInt(std::string_view name, int fallback) const {
    auto it = m_ints.find(name);
    // A name set only through SetFloat is not found here and yields the fallback; reading never
    // adds an entry.
    return it == m_ints.end() ? fallback : it->second;
}

bool Material::HasProperty(std::string_view name) const {
    return m_ints.find(name) != m_ints.end() || m_floats.find(name) != m_floats.end();
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = m_floats.find(name);
    if (it == m_floats.end())
        m_floats.emplace(std::string(name), value);
    else
        it->second = value;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

}  // namespace engine
