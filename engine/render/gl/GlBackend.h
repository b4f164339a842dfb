#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderTarget.h"

namespace engine {

class GlContext;
class Material;
class Mesh;
class RenderTexture;
class Shader;
class Texture;

// Draws through OpenGL ES 3.0 into the engine's own framebuffer of the logical size, then (with a
// context that has a window) blits it letterboxed into the window and presents. GPU copies of
// meshes, textures and render textures are made on first use and refreshed when their version
// moves; shader variants compile on first use.
class GlBackend : public RenderBackend {
public:
    // The context must be current; present == false keeps the frame off the window (tests).
    explicit GlBackend(GlContext* context, bool present = true);
    ~GlBackend() override;

    const char* name() const override { return "gl"; }
    std::string deviceName() const override;
    void BeginFrame(int width, int height) override;
    void BeginView(const CameraView& view, const Clear& clear) override;
    void Draw(const CameraView& view, std::span<const DrawCommand* const> commands) override;
    void EndFrame() override;
    Image ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format) override;
    void ReleaseResource(int32_t instanceId) override;

    const GlRenderTarget& frame() const { return frame_; }
    int drawCalls() const { return drawCalls_; }  // in the last frame
    // A shader variant that failed to build is reported once and then skipped; for tests.
    const std::vector<std::string>& shaderErrors() const { return shaderErrors_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        size_t vboBytes = 0, iboBytes = 0;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, count per submesh
    };
    struct GpuTexture {
        GLuint texture = 0;
        uint64_t version = 0;
        uint64_t samplerVersion = 0;
        bool mipmaps = false;
    };
    struct GpuTarget {
        std::unique_ptr<GlRenderTarget> target;
        uint64_t version = 0;
        uint64_t samplerVersion = 0;
    };

    GpuMesh* Prepare(const Mesh& mesh);
    GLuint Prepare(Texture& texture);
    GlRenderTarget* Prepare(RenderTexture& texture);
    GlProgram* ProgramFor(const Shader& shader, uint32_t mask);
    void ApplyState(const Shader& shader);
    void ApplyView(GlProgram& program, const CameraView& view);
    void ApplyMaterial(GlProgram& program, const Material& material);
    void ApplySampler(GLuint texture, const Texture& source, bool mipmaps);
    void BindTexture(int unit, GLuint texture);
    void ResetStateCache();

    GlContext* context_;
    bool present_;
    GlRenderTarget frame_;
    std::unordered_map<int32_t, GpuMesh> meshes_;
    std::unordered_map<int32_t, GpuTexture> textures_;
    std::unordered_map<int32_t, GpuTarget> targets_;
    std::unordered_map<uint64_t, std::unique_ptr<GlProgram>> programs_;
    std::unordered_set<uint64_t> failedPrograms_;
    std::vector<std::string> shaderErrors_;
    std::vector<uint8_t> scratch_;
    std::vector<uint32_t> indexScratch_;

    // State cache, reset at every view.
    GLuint currentProgram_ = 0;
    GLuint currentVao_ = 0;
    int blend_ = -1, zWrite_ = -1, zTest_ = -1, cull_ = -1, scissor_ = -1;
    GLuint boundTextures_[16] = {};
    const Material* lastMaterial_ = nullptr;
    uint64_t lastMaterialVersion_ = 0;
    GLuint lastMaterialProgram_ = 0;
    const RenderTexture* currentTarget_ = nullptr;
    uint64_t viewSerial_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
