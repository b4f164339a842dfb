#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

// One compiled variant (keyword set) of a Shader, with its uniforms sorted into what the engine
// supplies per view, per draw and per material property.
class GlProgram {
public:
    enum class Builtin { None, ObjectToWorld, MatrixV, MatrixP, MatrixVP, Time, ScreenParams, ViewportRect };
    struct Uniform {
        GLint location = -1;
        GLenum type = 0;
        int propertyId = 0;      // material / global property it reads
        bool scaleOffset = false;  // X_ST: the scale and offset of texture property X
        int unit = -1;           // samplers: texture unit
        const ShaderProperty* declared = nullptr;  // the shader's declaration, for defaults
    };

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's log in `log`.
    bool Build(const Shader& shader, uint32_t keywordMask, std::string& log);

    GLuint id() const { return id_; }
    GLint builtin(Builtin b) const { return builtins_[static_cast<int>(b)]; }
    const std::vector<Uniform>& uniforms() const { return uniforms_; }

    // Source prefixes, for tools and tests that compile shaders themselves.
    static std::string VertexPrelude();
    static std::string FragmentPrelude();

    uint64_t builtVersion = 0;  // the shader version it was built from
    uint64_t viewSerial = 0;    // the view whose matrices it holds

private:
    GLuint id_ = 0;
    GLint builtins_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<Uniform> uniforms_;
};

}  // namespace engine
