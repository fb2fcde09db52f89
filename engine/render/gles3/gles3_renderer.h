// The OpenGL ES 3.0 renderer. Each frame, for every enabled camera in depth order: the sky
// gradient, opaque meshes (one instanced call per mesh), outlines (back faces pushed out along the
// normals), transparent meshes back to front (fading tiles, water), particles and 3D labels; then
// the screen-space quads of the UI on top. It draws into its own framebuffer object, so Screenshot() can read
// the last frame at any time, and copies the frame to the window when its surface has one.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/gl_surface.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gles3/quad_batch.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Camera;
class RenderRegistry;
class TextureImage;

class Gles3Renderer final : public Renderer {
public:
    // Makes a renderer on `surface` the world's renderer (a window host's RendererInstaller).
    static Gles3Renderer& InstallOn(World& world, GlSurface& surface);
    // Draws on `surface`, which must outlive the renderer.
    explicit Gles3Renderer(GlSurface& surface);
    // Draws on a surface it owns.
    explicit Gles3Renderer(std::unique_ptr<GlSurface> surface);
    ~Gles3Renderer() override;

    // An offscreen renderer (EGL, no display needed) of the given size; nullptr, logged, when the
    // machine has no usable EGL.
    static std::unique_ptr<Gles3Renderer> CreateOffscreen(int width, int height);

    // False when the GL objects could not be made (shaders, framebuffer); Render() then does nothing.
    bool ok() const { return ok_; }
    void Render() override;
    bool Screenshot(const std::filesystem::path& path) override;
    const RenderStats& lastFrameStats() const override { return stats_; }
    bool drawsFrames() const override { return ok_; }
    // RGBA pixels of the last frame, rows from the bottom; false when no frame was drawn.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    GlSurface& surface() { return *surface_; }

private:
    struct GpuMesh {
        std::uint32_t vao = 0, vbo = 0, ibo = 0;
        std::uint32_t version = 0;
        int indexCount = 0;
    };
    struct Program {
        std::uint32_t id = 0;
        std::unordered_map<std::string, int> uniforms;
        int U(const char* name);
    };

    void Init();
    bool EnsureTarget(int width, int height);
    GpuMesh& Upload(const Mesh& mesh);
    void DrawCamera(const Camera& camera, const RenderRegistry& registry, int width, int height);
    // Writes the camera's instances (opaque, outline, transparent) into the instance buffer at once.
    void UploadInstances();
    void DrawBatches(const std::vector<DrawBatch>& batches, int base, bool outline);
    void DrawSky(const Camera& camera);
    void CollectParticles(const RenderRegistry& registry, const Vector3& right, const Vector3& up);
    void CollectLabels(const RenderRegistry& registry, const Vector3& right, const Vector3& up,
                       const Vector3& eye, float ceiling);
    void DrawQuads(gles3::QuadBatch& batch, const Matrix4x4& viewProj);
    void UploadAtlas();
    std::uint32_t ImageTexture(const TextureImage& image);
    static std::uint32_t Compile(const char* vertex, const char* fragment, std::string& error);

    std::unique_ptr<GlSurface> ownedSurface_;
    GlSurface* surface_;
    bool ok_ = false;
    bool initialised_ = false;
    bool drewFrame_ = false;
    RenderStats stats_;

    std::uint32_t fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0;
    Program mesh_, water_, sky_, quad_;
    std::uint32_t skyVao_ = 0;
    // Instance buffers taken in turn, one per camera drawn: the one written is never one the
    // rasteriser may still read for an earlier frame, so the write neither waits nor reallocates.
    static constexpr int kInstanceBuffers = 4;
    std::uint32_t instanceVbos_[kInstanceBuffers] = {};
    size_t instanceCapacity_[kInstanceBuffers] = {};  // bytes
    int instanceTurn_ = 0;
    std::uint32_t instanceVbo_ = 0;  // this camera's
    // First instance of the outline and transparent lists in the instance buffer.
    int outlineBase_ = 0, transparentBase_ = 0;
    std::uint32_t quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
    int quadIndexCapacity_ = 0;
    std::uint32_t atlasTexture_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::vector<float> instanceData_;
    FrameBuilder frame_;
    gles3::QuadBatch quads_;
    UiDrawList uiList_;
    struct AtlasTexture {
        std::uint32_t texture = 0;
        std::uint32_t version = 0;
    };
    // Sprite atlases live for the whole run, so their images are keyed by address.
    std::unordered_map<const void*, AtlasTexture> spriteTextures_;
    // The framebuffer behind each render texture, made at its first use and remade when its size
    // changes.
    struct TextureTarget {
        std::uint32_t fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    std::unordered_map<const void*, TextureTarget> textureTargets_;
    TextureTarget& TargetFor(const TextureImage& image);
};

}  // namespace engine
