/*
 * Stores property values, enabled keywords and a queue override on top of a shader. Value and
 * keyword reads go through the material's own block; values it has not set fall back to the global
 * table and then, for numbers, to the shader's default. Changes to values, keywords or shader
 * raise version_, and keywordMask() compares that counter to decide whether its cached bits still
 * hold. A new mutator here must raise it too, or that mask goes stale.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

int Material::ColorId() {
    // The name is turned into an id on the first call only; later calls return the stored id.
    static const int id = PropertyToID("_Color");
    return id;
}

int Material::MainTexId() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

Material::Material(Shader* shader) : shader_(shader) {}

// An unknown name still builds a material: shader_ stays null, values can be set, and
// keywordMask() gives 0.
Material::Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {
    if (!shader_) Log::Error("Material: no shader named '" + std::string(shaderName) + "'");
}

// version_ and the mask cache are left out on purpose, so the copy starts at version 1 with no
// cached shader and computes its own mask on first use.
Material::Material(const Material& other)
    : Object(other),
      name(other.name),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      properties_(other.properties_),
      keywords_(other.keywords_) {}

void Material::SetShader(Shader* shader) {
    if (shader == shader_) return;
    shader_ = shader;
    ++version_;
}

// Any value from 0 up overrides the shader's queue. With -1 the shader decides, and without a
// shader the result is 2000.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : 2000;
}

// A float lives in the x component, which is where GetFloat() reads it back.
void Material::SetFloat(int id, float value) {
    properties_.FindOrAdd(id, ShaderPropertyType::Float).vector = {value, 0, 0, 0};
    ++version_;
}

void Material::SetVector(int id, const Vector4& value) {
    properties_.FindOrAdd(id, ShaderPropertyType::Vector).vector = value;
    ++version_;
}

void Material::SetColor(int id, const Color& value) {
    properties_.FindOrAdd(id, ShaderPropertyType::Color).vector = {value.r, value.g, value.b, value.a};
    ++version_;
}

void Material::SetTexture(int id, Texture* texture) {
    auto& v = properties_.FindOrAdd(id, ShaderPropertyType::Texture);
    v.texture = Handle<Texture>(texture);
    // Marks the texture as set even when it is null, so a material can hide a global texture by
    // setting none.
    v.hasTexture = true;
    ++version_;
}

// Leaves hasTexture alone, so setting only the tiling does not stop GetTexture() from using the
// global texture.
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    // Tiling is the material's own even when the texture comes from the global table.
    auto& v = properties_.FindOrAdd(PropertyToID(name), ShaderPropertyType::Texture);
    v.scaleOffset.x = scale.x;
    v.scaleOffset.y = scale.y;
    ++version_;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    auto& v = properties_.FindOrAdd(PropertyToID(name), ShaderPropertyType::Texture);
    v.scaleOffset.z = offset.x;
    v.scaleOffset.w = offset.y;
    ++version_;
}

const PropertyBlock::Value* Material::Lookup(int id) const {
    if (const auto* v = properties_.Find(id)) return v;
    return Shader::globals().Find(id);
}

float Material::GetFloat(int id) const {
    if (const auto* v = Lookup(id)) return v->vector.x;
    if (shader_)
        if (const auto* p = shader_->FindProperty(id)) return p->defaultValue.x;
    return 0.0f;
}

Vector4 Material::GetVector(int id) const {
    if (const auto* v = Lookup(id)) return v->vector;
    if (shader_)
        if (const auto* p = shader_->FindProperty(id)) return p->defaultValue;
    return {};
}

Color Material::GetColor(int id) const { return Color(GetVector(id)); }

// Does not use Lookup(): an entry made only by a scale or offset call has no texture of its own
// and must still fall through to the global one.
Texture* Material::GetTexture(int id) const {
    if (const auto* v = properties_.Find(id); v && v->hasTexture) return v->texture.get();
    const auto* g = Shader::globals().Find(id);
    return g ? g->texture.get() : nullptr;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    const auto* v = Lookup(PropertyToID(name));
    // An entry of another type under this name reads as the neutral scale (1, 1).
    return v && v->type == ShaderPropertyType::Texture ? Vector2(v->scaleOffset.x, v->scaleOffset.y) : Vector2(1, 1);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const auto* v = Lookup(PropertyToID(name));
    return v && v->type == ShaderPropertyType::Texture ? Vector2(v->scaleOffset.z, v->scaleOffset.w) : Vector2(0, 0);
}

// Global values do not count here, although the getters would return them.
bool Material::HasProperty(std::string_view name) const {
    const int id = PropertyToID(name);
    return (shader_ && shader_->HasProperty(id)) || properties_.Find(id) != nullptr;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (IsKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    ++version_;
}

// Erasing one match is enough because EnableKeyword() and SetShaderKeywords() never store
// duplicates.
void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    ++version_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetShaderKeywords(std::vector<std::string> keywords) {
    keywords_.clear();
    // Repeats are dropped and first-seen order is kept: A, B, A becomes A, B.
    for (auto& k : keywords)
        if (!IsKeywordEnabled(k)) keywords_.push_back(std::move(k));
    ++version_;
}

uint32_t Material::keywordMask() const {
    if (!shader_) return 0;
    // The shader's own version is compared as well, since a change inside the same shader can also
    // move the bits.
    if (maskShader_ == shader_ && maskVersion_ == version_ && maskShaderVersion_ == shader_->version()) return mask_;
    uint32_t mask = 0;
    for (const auto& k : keywords_) {
        const int bit = shader_->KeywordIndex(k);
        // Keywords the shader does not declare are skipped but stay in the list for a later
        // shader. Indices 0 and 2 give mask 5.
        if (bit >= 0) mask |= 1u << bit;
    }
    maskShader_ = shader_;
    maskVersion_ = version_;
    maskShaderVersion_ = shader_->version();
    mask_ = mask;
    return mask;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    properties_ = other.properties_;
    keywords_ = other.keywords_;
    ++version_;
}

}  // namespace engine
