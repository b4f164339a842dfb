#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/ShaderProperty.h"

namespace engine {

class Texture;

enum class BlendMode { Off, Alpha, Premultiplied, Additive, Multiply };
enum class CullMode { Off, Back, Front };
enum class CompareFunction { Always, Never, Less, LessEqual, Equal, GreaterEqual, Greater, NotEqual };

// Everything that makes a shader: GLSL ES 3.00 sources and the state they draw with.
//
// The sources are bodies without "#version": the backend prepends the version, precision, one
// "#define NAME 1" per enabled keyword and the engine's built-in inputs:
//   vertex   in vec3 pb_Position; in vec3 pb_Normal; in vec2 pb_UV0, pb_UV1, pb_UV2; in vec4 pb_Color;
//   both     uniform mat4 pb_ObjectToWorld, pb_MatrixV, pb_MatrixP, pb_MatrixVP;
//            uniform vec4 pb_Time (t/20, t, 2t, 3t), pb_ScreenParams (target w, h, 1 + 1/w, 1 + 1/h),
//            pb_ViewportRect (x, y, w, h in target pixels)
//   fragment out vec4 pb_FragColor;
// Each declared property is a uniform of the same name (sampler2D for textures, vec4 otherwise,
// float for Float); a texture property X also gets vec4 X_ST (tiling xy, offset zw) when declared.
struct ShaderDescription {
    std::string name;
    std::string vertex;
    std::string fragment;
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords;  // at most 32 switches, each a #define in its variant
    int renderQueue = 2000;
    BlendMode blend = BlendMode::Off;
    bool zWrite = true;
    CompareFunction zTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
};

// A shader looked up by name. Shaders live for the whole run (materials point at them); registering
// a name again replaces its description in place, so existing materials pick up the new one.
class Shader : public Object {
public:
    static Shader* Find(std::string_view name);
    // nullptr (with a log line) for a description without a name or with more than 32 keywords.
    static Shader* Register(ShaderDescription description);
    static std::vector<std::string> Names();

    const std::string& name() const { return description_.name; }
    const ShaderDescription& description() const { return description_; }
    int renderQueue() const { return description_.renderQueue; }
    // Grows when the description is replaced; backends recompile.
    uint64_t version() const { return version_; }

    bool HasProperty(std::string_view name) const { return FindProperty(PropertyToID(name)) != nullptr; }
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    const ShaderProperty* FindProperty(int id) const;
    int GetPropertyCount() const { return static_cast<int>(description_.properties.size()); }
    const ShaderProperty& GetProperty(int index) const { return description_.properties[static_cast<size_t>(index)]; }
    // Bit index of a keyword in this shader's variants, -1 when it declares none of that name.
    int KeywordIndex(std::string_view keyword) const;

    // Values every material falls back to when it does not set the property itself.
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalTexture(std::string_view name, Texture* texture);
    static float GetGlobalFloat(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static Color GetGlobalColor(std::string_view name);
    static Texture* GetGlobalTexture(std::string_view name);
    static const PropertyBlock& globals();
    static void ClearGlobals();

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

private:
    explicit Shader(ShaderDescription description);
    void Assign(ShaderDescription description);

    ShaderDescription description_;
    uint64_t version_ = 1;
};

}  // namespace engine
