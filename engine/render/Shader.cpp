/*
 * Keeps the process-wide table of shaders by name and the table of global property values. Find,
 * Register and Names first make sure the built-in shaders are registered, then work on the same
 * registry, which owns the shaders. The global setters and getters turn a name into a property id
 * and use that id in one shared property block.
 */
#include "engine/render/Shader.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Built on first use, so it is ready even when called during static initialisation. The
// transparent comparator std::less<> lets find take a string_view without making a string.
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> registry;
    return registry;
}

PropertyBlock& Globals() {
    static PropertyBlock globals;
    return globals;
}

void EnsureBuiltins() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a call back into Register from RegisterAll returns here at once
    // instead of recursing.
    done = true;
    BuiltinShaders::RegisterAll();
}

}  // namespace

Shader::Shader(ShaderDescription description) { Assign(std::move(description)); }

void Shader::Assign(ShaderDescription description) {
    // Ids are filled in from the names here, so FindProperty can compare integers and callers need
    // not supply them.
    for (ShaderProperty& p : description.properties) p.id = PropertyToID(p.name);
    description_ = std::move(description);
    ++version_;
}

Shader* Shader::Find(std::string_view name) {
    EnsureBuiltins();
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

Shader* Shader::Register(ShaderDescription description) {
    EnsureBuiltins();
    if (description.name.empty()) {
        Log::Error("Shader.Register: a shader needs a name");
        return nullptr;
    }
    if (description.keywords.size() > 32) {
        Log::Error("Shader.Register: '" + description.name + "' declares more than 32 keywords");
        return nullptr;
    }
    auto& registry = Registry();
    auto it = registry.find(description.name);
    if (it != registry.end()) {
        // An existing shader is updated in place, so pointers handed out earlier stay valid and
        // see the new description under a higher version.
        it->second->Assign(std::move(description));
        return it->second.get();
    }
    // The name is copied first because the next line moves the description away.
    std::string name = description.name;
    auto shader = std::unique_ptr<Shader>(new Shader(std::move(description)));
    Shader* raw = shader.get();
    registry.emplace(std::move(name), std::move(shader));
    return raw;
}

std::vector<std::string> Shader::Names() {
    EnsureBuiltins();
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, shader] : Registry()) names.push_back(name);
    return names;
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (const ShaderProperty& p : description_.properties)
        if (p.id == id) return &p;
    return nullptr;
}

// The result is the position in the declared list, at most 31 for a registered shader, or -1 when
// the keyword is not declared.
int Shader::KeywordIndex(std::string_view keyword) const {
    for (size_t i = 0; i < description_.keywords.size(); ++i)
        if (description_.keywords[i] == keyword) return static_cast<int>(i);
    return -1;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    // An id has one entry whatever its type, so setting a float over a global vector retypes it
    // and zeroes y, z and w.
    Globals().FindOrAdd(PropertyToID(name), ShaderPropertyType::Float).vector = {value, 0, 0, 0};
}

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
    Globals().FindOrAdd(PropertyToID(name), ShaderPropertyType::Vector).vector = value;
}

void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    Globals().FindOrAdd(PropertyToID(name), ShaderPropertyType::Color).vector = {value.r, value.g, value.b, value.a};
}

void Shader::SetGlobalTexture(std::string_view name, Texture* texture) {
    auto& v = Globals().FindOrAdd(PropertyToID(name), ShaderPropertyType::Texture);
    v.texture = Handle<Texture>(texture);
    // Records that a value was assigned even when the texture is null.
    v.hasTexture = true;
}

float Shader::GetGlobalFloat(std::string_view name) {
    // The stored type is not checked: a global set as the vector (3, 4, 0, 0) reads here as 3.
    const auto* v = Globals().Find(PropertyToID(name));
    return v ? v->vector.x : 0.0f;
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
    const auto* v = Globals().Find(PropertyToID(name));
    return v ? v->vector : Vector4();
}

Color Shader::GetGlobalColor(std::string_view name) {
    const auto* v = Globals().Find(PropertyToID(name));
    return v ? Color(v->vector) : Color(0, 0, 0, 0);
}

Texture* Shader::GetGlobalTexture(std::string_view name) {
    // Null can mean never set, set to none, or a texture destroyed since.
    const auto* v = Globals().Find(PropertyToID(name));
    return v ? v->texture.get() : nullptr;
}

const PropertyBlock& Shader::globals() { return Globals(); }

void Shader::ClearGlobals() { Globals().Clear(); }

}  // namespace engine
