/*
 * Turns a shader's source and a keyword mask into a linked GL program and records where its
 * uniforms live. Build puts a prelude and the keyword defines before each stage's text, compiles
 * and links the stages, then asks GL for the active uniforms and sorts them into engine-supplied
 * ones and material properties. The names in the shared prelude text and in Build's lookup table
 * have to agree. A current GL context is needed.
 */
#include "engine/render/gl/GlProgram.h"

#include <cstring>

namespace engine {
namespace {

const char* kCommonUniforms =
    "uniform mat4 pb_ObjectToWorld;\n"
    "uniform mat4 pb_MatrixV;\n"
    "uniform mat4 pb_MatrixP;\n"
    "uniform mat4 pb_MatrixVP;\n"
    "uniform vec4 pb_Time;\n"
    "uniform vec4 pb_ScreenParams;\n"
    "uniform vec4 pb_ViewportRect;\n";

// Returns 0 on failure, with the shader object already deleted and the stage name and driver log
// appended to log; on success the caller owns the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = gl.CreateShader(stage);
    const char* text = source.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[4096] = {0};
        gl.GetShaderInfoLog(s, sizeof buffer - 1, nullptr, buffer);
        log += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ");
        log += buffer;
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The version directive has to open the source, so shader text must not bring its own. Fixed
// attribute locations let one vertex layout serve different programs without location queries.
std::string GlProgram::VertexPrelude() {
    return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + kCommonUniforms +
           "layout(location = 0) in vec3 pb_Position;\n"
           "layout(location = 1) in vec3 pb_Normal;\n"
           "layout(location = 2) in vec2 pb_UV0;\n"
           "layout(location = 3) in vec2 pb_UV1;\n"
           "layout(location = 4) in vec2 pb_UV2;\n"
           "layout(location = 5) in vec4 pb_Color;\n";
}

std::string GlProgram::FragmentPrelude() {
    // highp in both stages: uniforms shared by the stages must agree in precision.
    return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + kCommonUniforms +
           "layout(location = 0) out vec4 pb_FragColor;\n";
}

GlProgram::~GlProgram() {
    if (id_ && gl.loaded()) gl.DeleteProgram(id_);
}

bool GlProgram::Build(const Shader& shader, uint32_t keywordMask, std::string& log) {
    const ShaderDescription& d = shader.description();
    std::string defines;
    // Bit i switches on keyword i: a mask of 5 defines keywords 0 and 2.
    for (size_t i = 0; i < d.keywords.size(); ++i)
        if (keywordMask & (1u << i)) defines += "#define " + d.keywords[i] + " 1\n";
    // The line directive restarts numbering, so errors in the log point at lines of the shader's
    // own text and not of the prelude.
    const std::string vs = VertexPrelude() + defines + "#line 1\n" + d.vertex;
    const std::string fs = FragmentPrelude() + defines + "#line 1\n" + d.fragment;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
    if (!v || !f) {
        if (v) gl.DeleteShader(v);
        return false;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, v);
    gl.AttachShader(program, f);
    gl.LinkProgram(program);
    // Deleting an attached shader merely marks it; GL frees it together with the program.
    gl.DeleteShader(v);
    gl.DeleteShader(f);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[4096] = {0};
        gl.GetProgramInfoLog(program, sizeof buffer - 1, nullptr, buffer);
        log += "link: ";
        log += buffer;
        gl.DeleteProgram(program);
        return false;
    }
    // The old program is dropped after a successful link, so a failed Build leaves the previous
    // program and its uniform list usable.
    if (id_) gl.DeleteProgram(id_);
    id_ = program;
    uniforms_.clear();
    for (GLint& b : builtins_) b = -1;

    GLint count = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {0};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, static_cast<GLuint>(i), sizeof name - 1, &length, &size, &type, name);
        const GLint location = gl.GetUniformLocation(program, name);
        // Members of uniform blocks are active too but have no location.
        if (location < 0) continue;
        static const struct {
            const char* name;
            Builtin builtin;
        } kBuiltins[] = {{"pb_ObjectToWorld", Builtin::ObjectToWorld}, {"pb_MatrixV", Builtin::MatrixV},
                         {"pb_MatrixP", Builtin::MatrixP},             {"pb_MatrixVP", Builtin::MatrixVP},
                         {"pb_Time", Builtin::Time},                   {"pb_ScreenParams", Builtin::ScreenParams},
                         {"pb_ViewportRect", Builtin::ViewportRect}};
        bool isBuiltin = false;
        for (const auto& b : kBuiltins)
            if (std::strcmp(name, b.name) == 0) {
                builtins_[static_cast<int>(b.builtin)] = location;
                isBuiltin = true;
            }
        if (isBuiltin) continue;
        Uniform u;
        u.location = location;
        u.type = type;
        std::string propertyName = name;
        // Detail_ST becomes the scale and offset of Detail if the shader declares Detail as a
        // texture; otherwise it stays an ordinary vec4 property under its full name.
        if (type == GL_FLOAT_VEC4 && propertyName.size() > 3 &&
            propertyName.compare(propertyName.size() - 3, 3, "_ST") == 0) {
            const std::string base = propertyName.substr(0, propertyName.size() - 3);
            const ShaderProperty* p = shader.FindProperty(PropertyToID(base));
            if (p && p->type == ShaderPropertyType::Texture) {
                u.scaleOffset = true;
                propertyName = base;
            }
        }
        u.propertyId = PropertyToID(propertyName);
        u.declared = shader.FindProperty(u.propertyId);
        // Samplers take units 0, 1, 2 and so on in the order GL lists them; other kinds keep -1.
        if (type == GL_SAMPLER_2D) u.unit = nextUnit++;
        else if (type != GL_FLOAT && type != GL_FLOAT_VEC4 && type != GL_FLOAT_VEC2 && type != GL_FLOAT_VEC3 &&
                 type != GL_INT) {
            continue;  // kinds the property table cannot fill stay at their GLSL defaults
        }
        uniforms_.push_back(u);
    }
    // Sampler units are fixed for the program's life.
    gl.UseProgram(program);
    for (const Uniform& u : uniforms_)
        if (u.unit >= 0) gl.Uniform1i(u.location, u.unit);
    builtVersion = shader.version();
    // The new program has received no view matrices, so the old one's serial must not carry over.
    viewSerial = 0;
    return true;
}

}  // namespace engine
