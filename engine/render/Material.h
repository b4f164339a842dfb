#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/PropertyBlock.h"

namespace engine {

class Shader;
class Texture;

// A shader with property values and enabled keywords. Reads of a property the material has not
// set give the global value (Shader::SetGlobal...) if any, else the shader's default. Textures are
// held weakly: a destroyed texture reads as none.
//
// A copy (the copy constructor) is a new material with the same shader, values, keywords and
// render queue; it does not follow later changes of the original.
class Material : public Object {
public:
    // shader nullptr is allowed (the material draws nothing until it has one).
    explicit Material(Shader* shader);
    // Looks the shader up by name; nullptr shader with a log line when unknown.
    explicit Material(std::string_view shaderName);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;

    Shader* shader() const { return shader_; }
    // Keeps the property values and keywords.
    void SetShader(Shader* shader);

    // -1 (the default) means the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    int rawRenderQueue() const { return renderQueue_; }

    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    void SetFloat(int id, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetVector(std::string_view name, const Vector4& value) { SetVector(PropertyToID(name), value); }
    void SetVector(int id, const Vector4& value);
    void SetColor(std::string_view name, const Color& value) { SetColor(PropertyToID(name), value); }
    void SetColor(int id, const Color& value);
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(PropertyToID(name), texture); }
    void SetTexture(int id, Texture* texture);
    void SetTextureScale(std::string_view name, Vector2 scale);
    void SetTextureOffset(std::string_view name, Vector2 offset);

    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    Color GetColor(int id) const;
    Texture* GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
    Texture* GetTexture(int id) const;
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;

    // The shader declares the property, or this material set it.
    bool HasProperty(std::string_view name) const;

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return GetColor(ColorId()); }
    void SetColor(const Color& value) { SetColor(ColorId(), value); }
    Texture* mainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(Texture* texture) { SetTexture(MainTexId(), texture); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 scale) { SetTextureScale("_MainTex", scale); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }
    void SetShaderKeywords(std::vector<std::string> keywords);
    // The enabled keywords the shader declares, as its variant bits.
    uint32_t keywordMask() const;

    // Takes the other material's values and keywords (not its shader or render queue).
    void CopyPropertiesFromMaterial(const Material& other);

    const PropertyBlock& properties() const { return properties_; }
    // Grows on every change; lets callers and backends notice edits cheaply.
    uint64_t version() const { return version_; }

    static int ColorId();
    static int MainTexId();

private:
    const PropertyBlock::Value* Lookup(int id) const;

    Shader* shader_ = nullptr;
    int renderQueue_ = -1;
    PropertyBlock properties_;
    std::vector<std::string> keywords_;
    uint64_t version_ = 1;
    mutable const Shader* maskShader_ = nullptr;
    mutable uint64_t maskVersion_ = 0;
    mutable uint64_t maskShaderVersion_ = 0;
    mutable uint32_t mask_ = 0;
};

}  // namespace engine
