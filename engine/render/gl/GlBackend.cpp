/*
 * Draws frames as a run of views through OpenGL ES and keeps GPU copies of meshes, textures and
 * render targets, keyed by instance id. The calls go BeginFrame, then BeginView and Draw for a
 * view, then EndFrame. Draw takes a command through program, view uniforms, material, fixed state,
 * scissor and mesh, in that order. The Prepare overloads make or refresh a GPU copy when its
 * stored version differs from the source's. Cached GL state lets repeated binds be skipped, so
 * code that changes GL state directly must also update or reset the cache.
 */
#include "engine/render/gl/GlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlContext.h"

namespace engine {
namespace {

// Interleaved vertex: position, normal, uv0, uv1, uv2 (floats), colour (4 bytes).
constexpr size_t kStride = 12 + 12 + 8 + 8 + 8 + 4;

// The instance id fills the high 32 bits and the keyword mask the low 32, so variants of one
// shader get distinct keys: id 5 with mask 3 gives 0x0000000500000003.
uint64_t ProgramKey(const Shader& shader, uint32_t mask) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(shader.GetInstanceID())) << 32) | mask;
}

GLenum Wrap(TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        case TextureWrapMode::Repeat: break;
    }
    // Repeat lands here, and so does a value outside the enum.
    return GL_REPEAT;
}

GLenum Compare(CompareFunction f) {
    switch (f) {
        case CompareFunction::Always: return GL_ALWAYS;
        case CompareFunction::Never: return GL_NEVER;
        case CompareFunction::Less: return GL_LESS;
        case CompareFunction::LessEqual: return GL_LEQUAL;
        case CompareFunction::Equal: return GL_EQUAL;
        case CompareFunction::GreaterEqual: return GL_GEQUAL;
        case CompareFunction::Greater: return GL_GREATER;
        case CompareFunction::NotEqual: return GL_NOTEQUAL;
    }
    return GL_LEQUAL;
}

struct UploadFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

UploadFormat FormatFor(TextureFormat f) {
    switch (f) {
        case TextureFormat::RGBA32: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case TextureFormat::RGB24: return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
        // GLES 3.0 has no sized alpha-only format, so A8 goes up as one red channel and Prepare
        // swizzles it back into alpha.
        case TextureFormat::A8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case TextureFormat::RGBA4444: return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case TextureFormat::RGB565: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

}  // namespace

// The context is kept as a plain pointer and not owned; it may be null, in which case EndFrame
// only flushes.
GlBackend::GlBackend(GlContext* context, bool present) : context_(context), present_(present) {}

std::string GlBackend::deviceName() const {
    const GLubyte* renderer = gl.loaded() ? gl.GetString(GL_RENDERER) : nullptr;
    return renderer ? reinterpret_cast<const char*>(renderer) : "gl";
}

GlBackend::~GlBackend() {
    // Destroying the GlContext resets the entry points, so a backend that outlives it has no
    // functions left to call and skips the deletes.
    if (!gl.loaded()) return;
    for (auto& [id, m] : meshes_) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) gl.DeleteTextures(1, &t.texture);
}

// Makes the cache match nothing, so the next draw sets its state afresh. The value -1 equals no
// enum or flag, and 0 is never the name of a real program or vertex array. Clearing lastMaterial_
// makes materials apply again, which picks up changed globals and a changed render target.
void GlBackend::ResetStateCache() {
    currentProgram_ = 0;
    currentVao_ = 0;
    blend_ = zWrite_ = zTest_ = cull_ = scissor_ = -1;
    std::fill(std::begin(boundTextures_), std::end(boundTextures_), 0u);
    lastMaterial_ = nullptr;
    lastMaterialProgram_ = 0;
}

void GlBackend::BeginFrame(int width, int height) {
    drawCalls_ = 0;
    if (!frame_.Ensure(width, height, true)) Log::Error("GL: the frame buffer of " + std::to_string(width) + "x" +
                                                        std::to_string(height) + " could not be made");
    frame_.Bind();
    // glClear obeys the scissor box and the write masks. The last draw of the previous frame may
    // have left a clip rectangle on or depth writes off, so these are opened before clearing.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.FrontFace(GL_CW);  // front faces wind clockwise on screen (left-handed convention)
    // Comes last because the calls above changed GL state behind the cache's back.
    ResetStateCache();
}

void GlBackend::BeginView(const CameraView& view, const Clear& clear) {
    // A new serial makes ApplyView send the view uniforms again for programs that last saw an
    // older view.
    ++viewSerial_;
    ResetStateCache();
    currentTarget_ = view.target;
    // A target that cannot be made yields null, and the view then draws into the main frame
    // instead.
    GlRenderTarget* target = view.target ? Prepare(*view.target) : &frame_;
    if (!target) target = &frame_;
    // Needed even after Prepare, which puts the previously bound framebuffer back.
    target->Bind();
    gl.Viewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    if (clear.color || clear.depth) {
        // Clear only this camera's part of the target.
        gl.Enable(GL_SCISSOR_TEST);
        // The viewport does not limit glClear, only the scissor does. Without this box a small
        // split-screen view would wipe its neighbours.
        gl.Scissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
        GLbitfield bits = 0;
        if (clear.color) {
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.ClearColor(clear.colorValue.r, clear.colorValue.g, clear.colorValue.b, clear.colorValue.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // Depth and stencil are cleared together, and skipped for a target without them.
        // ApplyState sets the depth mask again afterwards, since zWrite_ is still -1 from the
        // reset.
        if (clear.depth && target->hasDepth()) {
            gl.DepthMask(GL_TRUE);
            gl.ClearDepthf(1.0f);
            bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        }
        if (bits) gl.Clear(bits);
        gl.Disable(GL_SCISSOR_TEST);
        // Records the disable just made. When nothing is cleared, scissor_ stays -1 and the first
        // draw sets the scissor state itself.
        scissor_ = 0;
    }
}

// Sets the shader's blend, depth and cull state, comparing with the cached values so that runs of
// draws with the same state cost no GL calls.
void GlBackend::ApplyState(const Shader& shader) {
    const ShaderDescription& d = shader.description();
    const int blend = static_cast<int>(d.blend);
    if (blend != blend_) {
        blend_ = blend;
        if (d.blend == BlendMode::Off) {
            gl.Disable(GL_BLEND);
        } else {
            gl.Enable(GL_BLEND);
            gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            switch (d.blend) {
                case BlendMode::Alpha:
                    // Alpha gets its own factors so that coverage builds up correctly in the
                    // target: source alpha 0.5 over destination alpha 1 gives 0.5 + 1 * 0.5 = 1.
                    // Using GL_SRC_ALPHA there would give 0.25 + 0.5 = 0.75.
                    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Premultiplied:
                    gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                // The factors GL_ZERO, GL_ONE for alpha leave the target's alpha as it was, here
                // and for Multiply.
                case BlendMode::Additive: gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
                case BlendMode::Multiply: gl.BlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
                case BlendMode::Off: break;
            }
        }
    }
    const int zWrite = d.zWrite ? 1 : 0;
    if (zWrite != zWrite_) {
        zWrite_ = zWrite;
        gl.DepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
    }
    const int zTest = static_cast<int>(d.zTest);
    if (zTest != zTest_) {
        zTest_ = zTest;
        if (d.zTest == CompareFunction::Always && !d.zWrite) {
            gl.Disable(GL_DEPTH_TEST);
        } else {
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(Compare(d.zTest));
        }
    }
    const int cull = static_cast<int>(d.cull);
    if (cull != cull_) {
        cull_ = cull;
        if (d.cull == CullMode::Off) {
            gl.Disable(GL_CULL_FACE);
        } else {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(d.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
}

// Returns the mesh's GPU copy, uploading vertices and indices again when the version moved. The
// pointer goes into meshes_, so it holds until ReleaseResource erases that id. A refresh leaves
// the mesh's vertex array bound.
GlBackend::GpuMesh* GlBackend::Prepare(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.GetInstanceID()];
    // The vao test catches a new map entry, whose version of 0 could otherwise equal the mesh's
    // own.
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ibo);
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The element buffer binding is stored in the vertex array, so this must come after
        // BindVertexArray. Later draws get their indices by binding the vertex array alone.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const struct {
            GLuint location;
            GLint size;
            GLenum type;
            GLboolean normalized;
            size_t offset;
        } attributes[] = {{0, 3, GL_FLOAT, GL_FALSE, 0},  {1, 3, GL_FLOAT, GL_FALSE, 12},
                          {2, 2, GL_FLOAT, GL_FALSE, 24}, {3, 2, GL_FLOAT, GL_FALSE, 32},
                          {4, 2, GL_FLOAT, GL_FALSE, 40}, {5, 4, GL_UNSIGNED_BYTE, GL_TRUE, 48}};
        for (const auto& a : attributes) {
            gl.EnableVertexAttribArray(a.location);
            // Captures the buffer now bound to GL_ARRAY_BUFFER, so the vbo has to be bound first.
            // The offsets must match the memcpy offsets below and add up to kStride: the colour at
            // 48 plus 4 bytes ends at 52.
            gl.VertexAttribPointer(a.location, a.size, a.type, a.normalized, kStride,
                                   reinterpret_cast<const void*>(a.offset));
        }
    } else {
        gl.BindVertexArray(g.vao);
        // Unlike the element buffer, GL_ARRAY_BUFFER is not part of the vertex array and has to be
        // bound again for the upload.
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    currentVao_ = g.vao;

    const size_t n = static_cast<size_t>(mesh.vertexCount());
    scratch_.resize(n * kStride);
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uv0 = mesh.uv(0);
    const auto& uv1 = mesh.uv(1);
    const auto& uv2 = mesh.uv(2);
    const auto& colors = mesh.colors32();
    const float zero2[2] = {0, 0};
    const float defaultNormal[3] = {0, 0, -1};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < n; ++i) {
        uint8_t* v = scratch_.data() + i * kStride;
        std::memcpy(v, &positions[i], 12);
        // An optional array counts only if it has exactly one entry per vertex. With 4 vertices
        // and 3 normals, all 4 get the default normal; the same rule gives zero uvs and white
        // colours.
        std::memcpy(v + 12, normals.size() == n ? static_cast<const void*>(&normals[i]) : defaultNormal, 12);
        std::memcpy(v + 24, uv0.size() == n ? static_cast<const void*>(&uv0[i]) : zero2, 8);
        std::memcpy(v + 32, uv1.size() == n ? static_cast<const void*>(&uv1[i]) : zero2, 8);
        std::memcpy(v + 40, uv2.size() == n ? static_cast<const void*>(&uv2[i]) : zero2, 8);
        std::memcpy(v + 48, colors.size() == n ? static_cast<const void*>(&colors[i]) : white, 4);
    }
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // A dynamic mesh reuses its storage while the data fits. After 100 vertices (5200 bytes), 60
    // vertices (3120 bytes) are written in place and vboBytes stays 5200 as the capacity; 120
    // vertices (6240 bytes) allocate anew.
    if (scratch_.size() <= g.vboBytes && mesh.isDynamic()) {
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data());
    } else {
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), usage);
        g.vboBytes = scratch_.size();
    }

    indexScratch_.clear();
    g.ranges.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& indices = mesh.GetTriangles(s);
        // Submeshes share one index buffer, stored end to end. Index counts of 6 and 3 give the
        // ranges (0, 6) and (6, 3). No base vertex is added at draw time, so the indices count
        // from the mesh's first vertex.
        g.ranges.emplace_back(static_cast<uint32_t>(indexScratch_.size()), static_cast<uint32_t>(indices.size()));
        indexScratch_.insert(indexScratch_.end(), indices.begin(), indices.end());
    }
    const size_t indexBytes = indexScratch_.size() * sizeof(uint32_t);
    if (indexBytes <= g.iboBytes && mesh.isDynamic()) {
        gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indexScratch_.data());
    } else {
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indexScratch_.data(), usage);
        g.iboBytes = indexBytes;
    }
    g.version = mesh.version();
    return &g;
}

// Sets filter and wrap on whatever GL_TEXTURE_2D is bound to the active unit, so the caller must
// bind the texture first.
void GlBackend::ApplySampler(GLuint texture, const Texture& source, bool mipmaps) {
    (void)texture;
    GLenum minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (source.filterMode()) {
        case FilterMode::Point:
            // A mipmap filter on a texture without its mip chain makes it incomplete, and it would
            // sample as black; hence the plain filters when mipmaps is false. Trilinear then
            // behaves like Bilinear.
            minFilter = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear: minFilter = mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
        case FilterMode::Trilinear: minFilter = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(Wrap(source.wrapModeU())));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(Wrap(source.wrapModeV())));
}

// Makes or remakes the framebuffer behind a render texture when its version moved or the target is
// not valid. Returns null on failure, without recording the version, so the next use tries again.
GlRenderTarget* GlBackend::Prepare(RenderTexture& texture) {
    GpuTarget& g = targets_[texture.GetInstanceID()];
    if (!g.target) g.target = std::make_unique<GlRenderTarget>();
    if (g.version != texture.version() || !g.target->valid()) {
        if (!g.target->Ensure(texture.width(), texture.height(), texture.depth() > 0)) {
            Log::Error("GL: render texture '" + texture.name + "' could not be made");
            return nullptr;
        }
        // A fresh target starts cleared, so a camera that never drew into it shows black.
        // Bind without touching the viewport: this may run in the middle of another pass.
        GLint previous = 0;
        // The binding is saved and put back because a material may sample this texture while a
        // view is drawing into another framebuffer.
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        gl.BindFramebuffer(GL_FRAMEBUFFER, g.target->framebuffer());
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearColor(0, 0, 0, 0);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        g.version = texture.version();
        // Remade storage needs its filter and wrap set again, so the recorded sampler version is
        // dropped.
        g.samplerVersion = 0;
        // The scissor test was switched off above without the cache knowing, so the next draw must
        // set it explicitly.
        scissor_ = -1;
    }
    if (!texture.IsCreated()) texture.Create();
    return g.target.get();
}

// Returns the GL name to sample for a texture, or 0 if there is none. Uploads and sampler changes
// go through unit 15, and boundTextures_[15] is kept in step so that a later BindTexture on that
// unit is not skipped by mistake.
GLuint GlBackend::Prepare(Texture& texture) {
    if (RenderTexture* rt = texture.AsRenderTexture()) {
        GlRenderTarget* target = Prepare(*rt);
        if (!target) return 0;
        // The entry exists by now, because the Prepare call above created it.
        GpuTarget& g = targets_[rt->GetInstanceID()];
        if (g.samplerVersion != texture.samplerVersion()) {
            gl.ActiveTexture(GL_TEXTURE15);
            gl.BindTexture(GL_TEXTURE_2D, target->colorTexture());
            ApplySampler(target->colorTexture(), texture, false);
            boundTextures_[15] = target->colorTexture();
            g.samplerVersion = texture.samplerVersion();
        }
        return target->colorTexture();
    }
    Texture2D* t2d = texture.AsTexture2D();
    if (!t2d) return 0;
    GpuTexture& g = textures_[texture.GetInstanceID()];
    const bool upload = !g.texture || g.version != texture.version();
    // An upload also forces the sampler step, since it can change whether mipmaps exist and with
    // that the right minify filter.
    const bool sampler = upload || g.samplerVersion != texture.samplerVersion();
    if (!upload && !sampler) return g.texture;
    if (!g.texture) gl.GenTextures(1, &g.texture);
    gl.ActiveTexture(GL_TEXTURE15);
    gl.BindTexture(GL_TEXTURE_2D, g.texture);
    boundTextures_[15] = g.texture;
    if (upload) {
        // The pixels are uploaded only when their byte count fits the size: a 4x4 RGBA32 image
        // must hold 16 * 4 = 64 bytes.
        const Image& image = t2d->image();
        // An unreadable texture that already gave up its pixels keeps what was uploaded.
        if (image.pixels().size() == image.rowBytes() * static_cast<size_t>(image.height()) && !image.empty()) {
            const UploadFormat f = FormatFor(image.format());
            // Rows are tightly packed. With GL's default alignment of 4, an RGB24 row of 3 pixels
            // (9 bytes) would be read as 12 bytes and the picture would shear.
            gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.TexImage2D(GL_TEXTURE_2D, 0, f.internal, image.width(), image.height(), 0, f.format, f.type,
                          image.pixels().data());
            if (image.format() == TextureFormat::A8) {
                // Alpha-only pictures sample as white with that alpha.
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            }
            g.mipmaps = t2d->mipmaps();
            // Builds the chain from level 0, so it must follow TexImage2D.
            if (g.mipmaps) gl.GenerateMipmap(GL_TEXTURE_2D);
            // Comes after TexImage2D, which has copied the pixels by the time it returns, so the
            // texture may let go of its own copy.
            t2d->OnUploaded();
        }
        // Recorded even when the upload was skipped, so it is not tried again until the version
        // moves.
        g.version = texture.version();
    }
    ApplySampler(g.texture, texture, g.mipmaps);
    g.samplerVersion = texture.samplerVersion();
    return g.texture;
}

// Finds or builds the variant for a shader and keyword mask, and builds it again when the shader's
// version moved. Returns null if it does not build; Draw then skips the command.
GlProgram* GlBackend::ProgramFor(const Shader& shader, uint32_t mask) {
    const uint64_t key = ProgramKey(shader, mask);
    auto it = programs_.find(key);
    if (it != programs_.end() && it->second->builtVersion == shader.version()) return it->second.get();
    // A variant that failed and has no program is skipped quietly, so its error is logged once and
    // not on every draw.
    if (failedPrograms_.count(key) && it == programs_.end()) return nullptr;
    auto program = std::make_unique<GlProgram>();
    std::string log;
    if (!program->Build(shader, mask, log)) {
        const std::string message = "Shader '" + shader.name() + "' (keywords " + std::to_string(mask) +
                                    ") does not build: " + log;
        Log::Error(message);
        shaderErrors_.push_back(message);
        failedPrograms_.insert(key);
        // Drops an older program of the same key too, so a shader whose new version fails stops
        // drawing rather than showing the old one.
        programs_.erase(key);
        return nullptr;
    }
    // Draw sees this id as current and does not call UseProgram, which relies on Build leaving the
    // new program in use.
    currentProgram_ = program->id();
    GlProgram* raw = program.get();
    programs_[key] = std::move(program);
    failedPrograms_.erase(key);
    return raw;
}

void GlBackend::ApplyView(GlProgram& program, const CameraView& view) {
    // Uniform values live in the program object, so one upload per program and view is enough. Two
    // programs drawn alternately in a view still get these uniforms once each.
    if (program.viewSerial == viewSerial_) return;
    program.viewSerial = viewSerial_;
    // A location of -1 means the program does not use the uniform, here and below.
    if (GLint l = program.builtin(GlProgram::Builtin::MatrixV); l >= 0) gl.UniformMatrix4fv(l, 1, GL_FALSE, view.view.m);
    if (GLint l = program.builtin(GlProgram::Builtin::MatrixP); l >= 0)
        gl.UniformMatrix4fv(l, 1, GL_FALSE, view.projection.m);
    if (GLint l = program.builtin(GlProgram::Builtin::MatrixVP); l >= 0)
        gl.UniformMatrix4fv(l, 1, GL_FALSE, view.viewProjection.m);
    if (GLint l = program.builtin(GlProgram::Builtin::Time); l >= 0) {
        const float t = Time::time();
        // At 10 seconds this gives (0.5, 10, 20, 30).
        const float v[4] = {t / 20.0f, t, t * 2.0f, t * 3.0f};
        gl.Uniform4fv(l, 1, v);
    }
    if (GLint l = program.builtin(GlProgram::Builtin::ScreenParams); l >= 0) {
        // At least 1, so that the divisions below never divide by zero. A width of 1280 gives 1 +
        // 1/1280 = 1.00078 in z.
        const float w = static_cast<float>(std::max(view.targetWidth, 1));
        const float h = static_cast<float>(std::max(view.targetHeight, 1));
        const float v[4] = {w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h};
        gl.Uniform4fv(l, 1, v);
    }
    if (GLint l = program.builtin(GlProgram::Builtin::ViewportRect); l >= 0) {
        const float v[4] = {static_cast<float>(view.viewportX), static_cast<float>(view.viewportY),
                            static_cast<float>(std::max(view.viewportWidth, 1)),
                            static_cast<float>(std::max(view.viewportHeight, 1))};
        gl.Uniform4fv(l, 1, v);
    }
}

void GlBackend::BindTexture(int unit, GLuint texture) {
    if (unit < 0 || unit >= 16) return;
    // Skips the bind when the unit already holds the texture, which holds true only while direct
    // binds elsewhere also update boundTextures_.
    if (boundTextures_[unit] == texture) return;
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.BindTexture(GL_TEXTURE_2D, texture);
    boundTextures_[unit] = texture;
}

// Sends the material's values to the program's uniforms. A value comes from the material, else
// from the shader globals, else from the default the shader declares. The program must be in use,
// since glUniform writes to the current one.
void GlBackend::ApplyMaterial(GlProgram& program, const Material& material) {
    const PropertyBlock& own = material.properties();
    const PropertyBlock& globals = Shader::globals();
    for (const GlProgram::Uniform& u : program.uniforms()) {
        const PropertyBlock::Value* value = own.Find(u.propertyId);
        if (u.unit >= 0) {
            Texture* texture = nullptr;
            // A texture slot that is set but holds null does not fall through to the globals; it
            // ends at the default texture.
            if (value && value->hasTexture) texture = value->texture.get();
            else if (const auto* g = globals.Find(u.propertyId); g && g->hasTexture) texture = g->texture.get();
            // A target cannot be sampled while it is drawn into.
            if (texture && texture == currentTarget_) texture = nullptr;
            if (!texture) texture = BuiltinTextures::Get(u.declared ? u.declared->defaultTexture : "white");
            if (!texture) texture = BuiltinTextures::Get("white");
            // Prepare may upload and switch to unit 15, so it has to run before the bind to the
            // uniform's own unit.
            GLuint name = texture ? Prepare(*texture) : 0;
            BindTexture(u.unit, name);
            continue;
        }
        Vector4 v;
        if (u.scaleOffset) {
            // Without a texture value of its own the material gets scale 1 and offset 0, which
            // leaves uvs unchanged. Globals are not consulted for this.
            v = value && value->type == ShaderPropertyType::Texture ? value->scaleOffset : Vector4(1, 1, 0, 0);
        } else if (value && value->type != ShaderPropertyType::Texture) {
            v = value->vector;
        } else if (const auto* g = globals.Find(u.propertyId); g && g->type != ShaderPropertyType::Texture) {
            v = g->vector;
        } else if (u.declared) {
            v = u.declared->defaultValue;
        }
        switch (u.type) {
            case GL_FLOAT: gl.Uniform1f(u.location, v.x); break;
            case GL_FLOAT_VEC2: gl.Uniform2f(u.location, v.x, v.y); break;
            case GL_FLOAT_VEC3: gl.Uniform3f(u.location, v.x, v.y, v.z); break;
            // Values are stored as floats, and the cast cuts off the fraction: 2.7 becomes 2.
            case GL_INT: gl.Uniform1i(u.location, static_cast<GLint>(v.x)); break;
            default: {
                const float f[4] = {v.x, v.y, v.z, v.w};
                gl.Uniform4fv(u.location, 1, f);
            }
        }
    }
}

// Draws the commands in the order given, skipping those without a mesh, material, shader, drawable
// submesh or working program. BeginView must have run for the same view, since it binds the target
// and starts the serial that ApplyView checks.
void GlBackend::Draw(const CameraView& view, std::span<const DrawCommand* const> commands) {
    for (const DrawCommand* c : commands) {
        if (!c->mesh || !c->material || !c->material->shader()) continue;
        const Mesh& mesh = *c->mesh;
        if (!mesh.IsDrawable(c->submesh)) continue;
        const Material& material = *c->material;
        const Shader& shader = *material.shader();
        GlProgram* program = ProgramFor(shader, material.keywordMask());
        if (!program) continue;
        // Has to come before ApplyView and ApplyMaterial, whose uniform calls go to the program in
        // use.
        if (currentProgram_ != program->id()) {
            gl.UseProgram(program->id());
            currentProgram_ = program->id();
        }
        ApplyView(*program, view);
        // Textures may be uploaded here (they use unit 15), before the mesh is bound.
        if (lastMaterial_ != &material || lastMaterialVersion_ != material.version() ||
            lastMaterialProgram_ != program->id()) {
            // Skipped when the same material, at the same version, was the last one applied to
            // this program. Materials A, B, A sharing one program are applied three times, as each
            // overwrites the other's uniforms.
            ApplyMaterial(*program, material);
            lastMaterial_ = &material;
            lastMaterialVersion_ = material.version();
            lastMaterialProgram_ = program->id();
        }
        if (GLint l = program->builtin(GlProgram::Builtin::ObjectToWorld); l >= 0)
            gl.UniformMatrix4fv(l, 1, GL_FALSE, c->localToWorld.m);
        ApplyState(shader);
        if (c->clip) {
            if (scissor_ != 1) {
                gl.Enable(GL_SCISSOR_TEST);
                scissor_ = 1;
            }
            const int x0 = static_cast<int>(c->clipRect[0]), y0 = static_cast<int>(c->clipRect[1]);
            // clipRect holds two corners while glScissor wants a size: (10, 20, 110, 70) becomes
            // 100 by 50. An inverted rectangle is held at 0 and draws nothing, as GL rejects
            // negative sizes.
            gl.Scissor(x0, y0, std::max(0, static_cast<int>(c->clipRect[2]) - x0),
                       std::max(0, static_cast<int>(c->clipRect[3]) - y0));
        } else if (scissor_ != 0) {
            gl.Disable(GL_SCISSOR_TEST);
            scissor_ = 0;
        }
        // An up-to-date mesh comes back without being bound, hence the check below.
        GpuMesh* g = Prepare(mesh);
        if (currentVao_ != g->vao) {
            gl.BindVertexArray(g->vao);
            currentVao_ = g->vao;
        }
        const auto& range = g->ranges[static_cast<size_t>(c->submesh)];
        // The last argument is a byte offset into the bound index buffer: a range starting at
        // index 6 begins at 6 * 4 = 24.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.second), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
        ++drawCalls_;
    }
}

void GlBackend::EndFrame() {
    // Unbinds the mesh so that a later element buffer bind cannot change its vertex array.
    gl.BindVertexArray(0);
    currentVao_ = 0;
    if (present_ && context_) {
        int w = 0, h = 0;
        // Asked every frame, so a resized window is followed. The size is in pixels, which on
        // high-DPI screens differs from the window size.
        context_->DrawableSize(w, h);
        frame_.BlitTo(0, w, h);
        context_->Present();
    } else {
        // Without a swap nothing hands the frame's commands to the driver, which then keeps every
        // frame's work (and its memory) queued: headless runs grew by tens of kilobytes a frame.
        gl.Flush();
    }
}

Image GlBackend::ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format) {
    if (source) {
        auto it = targets_.find(source->GetInstanceID());
        // A render texture that has no GPU target yet is not created here; the caller gets an
        // image of the requested size and format.
        if (it == targets_.end() || !it->second.target || !it->second.target->valid()) {
            Image empty(width, height, format);
            return empty;
        }
        return it->second.target->ReadPixels(x, y, width, height, format);
    }
    return frame_.ReadPixels(x, y, width, height, format);
}

// Drops the GPU copies under this id. The id alone does not tell the kind of resource, so the
// three maps are tried in turn.
void GlBackend::ReleaseResource(int32_t id) {
    if (!gl.loaded()) return;
    if (auto it = meshes_.find(id); it != meshes_.end()) {
        // GL falls back to vertex array 0 when the bound one is deleted and may hand out the same
        // name again. A stale cache entry would then make Draw skip binding the new mesh.
        if (currentVao_ == it->second.vao) {
            gl.BindVertexArray(0);
            currentVao_ = 0;
        }
        gl.DeleteVertexArrays(1, &it->second.vao);
        gl.DeleteBuffers(1, &it->second.vbo);
        gl.DeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    if (auto it = textures_.find(id); it != textures_.end()) {
        // Texture names can be reused as well, and BindTexture would take a new texture with the
        // old number as already bound.
        for (GLuint& bound : boundTextures_)
            if (bound == it->second.texture) bound = 0;
        gl.DeleteTextures(1, &it->second.texture);
        textures_.erase(it);
    }
    if (auto it = targets_.find(id); it != targets_.end()) {
        // Must run before the erase, which destroys the target and with it the colour texture name
        // compared here.
        for (GLuint& bound : boundTextures_)
            if (it->second.target && bound == it->second.target->colorTexture()) bound = 0;
        targets_.erase(it);
    }
}

}  // namespace engine
