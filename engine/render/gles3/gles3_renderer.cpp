/*
 * Draws the world's cameras and the UI with OpenGL ES 3 into an offscreen framebuffer, then copies
 * that to the surface if it presents. Render orders the cameras and calls DrawCamera for each;
 * that builds the draw lists, uploads all instances in one go and issues solid, outline, sky,
 * transparent and billboard draws in that order. Meshes, images and render targets get their GL
 * objects on first use and keep them until the destructor. The quad batch, the instance buffers
 * and the GL state are shared by all passes, so each pass sets what it depends on. ReadPixels and
 * Screenshot read the last finished frame back from the framebuffer.
 */
#include "engine/render/gles3/gles3_renderer.h"

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/egl_offscreen_surface.h"
#include "engine/render/gles3/shaders.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_texture.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/texture_image.h"

namespace engine {

namespace {
// 16 floats for the matrix and 4 for the colour, 80 bytes an instance. UploadInstances writes this
// layout and DrawBatches describes it to GL, so the two must change together.
constexpr int kInstanceFloats = 20;
// The quad shader discards what is fainter than this.
constexpr float kInvisibleAlpha = 0.002f;  // model matrix and colour
// 12 + 12 + 8 + 4 bytes. Upload writes and declares its attributes at offsets 0, 12, 24 and 32 to
// match.
constexpr int kMeshStride = 36;            // position, normal, uv, colour bytes
// Labels are laid out at this pixel size, then scaled to their world height.
constexpr float kLabelPixels = 56.0f;

// GL takes offsets into bound buffers as pointers.
const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Returns 0 on failure, which GL never uses as a shader name, and puts the compiler's log, cut to
// 1023 characters, in `error`.
std::uint32_t CompileStage(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

// Looks a uniform up once and remembers the answer. A name the program does not have is remembered
// as -1, and GL silently ignores uniforms set at -1.
int Gles3Renderer::Program::U(const char* name) {
    const auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const int location = glGetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

// Builds both stages and links them. Returns 0 with the log in `error` if any step fails, and
// leaves no shader or program behind in that case.
std::uint32_t Gles3Renderer::Compile(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, error);
    if (vs == 0) return 0;
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The surface is borrowed and must outlive the renderer, whose destructor makes it current once
// more.
Gles3Renderer::Gles3Renderer(GlSurface& surface) : surface_(&surface) {
    Init();
}

// Members are initialised in the order of their declaration, so ownedSurface_ has to be declared
// before surface_, which is read from it.
Gles3Renderer::Gles3Renderer(std::unique_ptr<GlSurface> surface)
    : ownedSurface_(std::move(surface)), surface_(ownedSurface_.get()) {
    Init();
}

// Returns nullptr if there is no context or if Init did not get to its end; the reason has been
// logged by then.
std::unique_ptr<Gles3Renderer> Gles3Renderer::CreateOffscreen(int width, int height) {
    std::string error;
    auto surface = EglOffscreenSurface::Create(width, height, &error);
    if (!surface) {
        Log::Error("[Renderer]: no offscreen OpenGL ES 3 context: " + error);
        return nullptr;
    }
    auto renderer = std::make_unique<Gles3Renderer>(std::move(surface));
    if (!renderer->ok()) return nullptr;
    return renderer;
}

// GL objects can be deleted only while their context is current, so nothing is deleted without it.
// Names that are still 0 are ignored by GL, which lets a renderer whose Init stopped halfway go
// through the same code.
Gles3Renderer::~Gles3Renderer() {
    if (!initialised_ || !surface_->MakeCurrent()) return;
    for (auto& [uid, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteBuffers(kInstanceBuffers, instanceVbos_);
    const GLuint buffers[] = {quadVbo_, quadIbo_};
    glDeleteBuffers(2, buffers);
    const GLuint arrays[] = {skyVao_, quadVao_};
    glDeleteVertexArrays(2, arrays);
    glDeleteTextures(1, &atlasTexture_);
    for (auto& [atlas, t] : spriteTextures_) glDeleteTextures(1, &t.texture);
    for (auto& [image, t] : textureTargets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteProgram(mesh_.id);
    glDeleteProgram(water_.id);
    glDeleteProgram(sky_.id);
    glDeleteProgram(quad_.id);
    glDeleteFramebuffers(1, &fbo_);
    const GLuint renderbuffers[] = {colorBuffer_, depthBuffer_};
    glDeleteRenderbuffers(2, renderbuffers);
}

void Gles3Renderer::Init() {
    if (surface_ == nullptr || !surface_->MakeCurrent()) {
        Log::Error("[Renderer]: cannot make the GL context current");
        return;
    }
    // Set as soon as the context works, so that the destructor cleans up even if a shader fails
    // below. ok_ is set only at the very end, and Render and ReadPixels do nothing without it.
    initialised_ = true;
    std::string error;
    // Each program is built only if the one before succeeded. A single check of quad_.id therefore
    // covers all four, and `error` keeps the log of the first failure.
    mesh_.id = Compile(gles3::kMeshVertex, gles3::kMeshFragment, error);
    if (mesh_.id != 0) water_.id = Compile(gles3::kWaterVertex, gles3::kMeshFragment, error);
    if (water_.id != 0) sky_.id = Compile(gles3::kSkyVertex, gles3::kSkyFragment, error);
    if (sky_.id != 0) quad_.id = Compile(gles3::kQuadVertex, gles3::kQuadFragment, error);
    if (quad_.id == 0) {
        Log::Error("[Renderer]: shader build failed: " + error);
        return;
    }
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(kInstanceBuffers, instanceVbos_);
    instanceVbo_ = instanceVbos_[0];

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadIbo_);
    // The vertex array remembers the attribute layout and the index buffer, so DrawQuads only has
    // to bind it.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    constexpr GLsizei stride = sizeof(gles3::QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(gles3::QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(gles3::QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 arrives in the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          BufferOffset(offsetof(gles3::QuadVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(gles3::QuadVertex, sx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(offsetof(gles3::QuadVertex, radius)));
    glBindVertexArray(0);

    UploadAtlas();
    ok_ = true;
}

void Gles3Renderer::UploadAtlas() {
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows of one-byte pixels are tightly packed; GL's default alignment of 4 would expect padding
    // whenever the width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kWidth, GlyphAtlas::kHeight, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns the framebuffer, colour texture and depth buffer that stand for a render texture, keyed
// by the image's address. They are created on first request, whether that comes from a camera or
// from the UI, and a change of size gives the same GL names new storage.
Gles3Renderer::TextureTarget& Gles3Renderer::TargetFor(const TextureImage& image) {
    TextureTarget& t = textureTargets_[&image];
    if (t.fbo != 0 && t.width == image.width() && t.height == image.height()) return t;
    if (t.fbo == 0) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    t.width = image.width();
    t.height = image.height();
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Null pixels reserve storage without filling it; the contents are undefined until a camera
    // draws.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    return t;
}

// Returns the GL texture for an image and uploads its pixels on first use or when its version has
// changed. An image whose pixels change without a new version keeps showing the old ones.
std::uint32_t Gles3Renderer::ImageTexture(const TextureImage& image) {
    // A camera draws render textures; there are no pixels to upload.
    if (image.isRenderTarget()) return TargetFor(image).color;
    AtlasTexture& t = spriteTextures_[&image];
    if (t.texture != 0 && t.version == image.version()) return t.texture;
    if (t.texture == 0) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows run bottom to top, which is where GL puts texture coordinate 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = image.version();
    return t.texture;
}

// Makes the frame's framebuffer match the given size and reallocates only when the size changes.
// On false, Render skips the whole frame.
bool Gles3Renderer::EnsureTarget(int width, int height) {
    if (fbo_ != 0 && width == width_ && height == height_) return true;
    if (fbo_ == 0) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colorBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[Renderer]: the frame target is incomplete");
        return false;
    }
    width_ = width;
    height_ = height;
    // The new storage holds no picture yet, so ReadPixels refuses until Render has completed a
    // frame at this size.
    drewFrame_ = false;
    return true;
}

// Returns the GPU copy of a mesh, keyed by uid, and refills its buffers when the version differs.
// Vertices are interleaved 36 bytes apart. Lists shorter than the positions are filled up with an
// upward normal, zero uv and white.
Gles3Renderer::GpuMesh& Gles3Renderer::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.uid()];
    if (g.vao != 0 && g.version == mesh.version()) return g;
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    const size_t n = mesh.positions.size();
    std::vector<std::uint8_t> data(n * kMeshStride);
    for (size_t i = 0; i < n; ++i) {
        std::uint8_t* v = data.data() + i * kMeshStride;
        const Vector3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0.0f);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        std::memcpy(v, &mesh.positions[i], 12);
        std::memcpy(v + 12, &normal, 12);
        std::memcpy(v + 24, &uv, 8);
        const std::uint8_t rgba[4] = {gles3::ToByte(c.r), gles3::ToByte(c.g), gles3::ToByte(c.b),
                                      gles3::ToByte(c.a)};
        std::memcpy(v + 32, rgba, 4);
    }
    // Bound before the buffers, because the index buffer binding and the attribute pointers below
    // are stored in the bound vertex array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kMeshStride, BufferOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kMeshStride, BufferOffset(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kMeshStride, BufferOffset(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kMeshStride, BufferOffset(32));
    // Instance attributes point into the camera's instance buffer; DrawBatches sets their offsets.
    for (int a = 4; a <= 8; ++a) {
        // Slots 4 to 7 take the four matrix columns and slot 8 the colour. A divisor of 1 moves
        // them on once per instance instead of once per vertex.
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    g.version = mesh.version();
    g.indexCount = static_cast<int>(mesh.indices.size());
    return g;
}

// Packs the three instance lists of frame_ into one buffer and notes where the second and third
// begin. With 100 opaque, 20 outline and 5 transparent draws, the bases are 0, 100 and 120, and
// 125 * 80 = 10000 bytes are uploaded. Must run after Build and before any DrawBatches of the same
// camera.
void Gles3Renderer::UploadInstances() {
    outlineBase_ = static_cast<int>(frame_.opaqueInstances.size());
    transparentBase_ = outlineBase_ + static_cast<int>(frame_.outlineInstances.size());
    const size_t count = static_cast<size_t>(transparentBase_) + frame_.transparentInstances.size();
    if (count == 0) return;
    instanceData_.resize(count * kInstanceFloats);
    float* out = instanceData_.data();
    for (const auto* list : {&frame_.opaqueInstances, &frame_.outlineInstances, &frame_.transparentInstances})
        for (const DrawInstance& inst : *list) {
            std::memcpy(out, &inst.model[0][0], 16 * sizeof(float));
            out[16] = inst.color.r;
            out[17] = inst.color.g;
            out[18] = inst.color.b;
            out[19] = inst.color.a;
            out += kInstanceFloats;
        }
    const size_t bytes = instanceData_.size() * sizeof(float);
    // Moves on to the next buffer in the ring, so that this write need not wait for draws still
    // reading the one filled last.
    instanceTurn_ = (instanceTurn_ + 1) % kInstanceBuffers;
    instanceVbo_ = instanceVbos_[instanceTurn_];
    size_t& capacity = instanceCapacity_[instanceTurn_];
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // If 8000 bytes are reserved and 10000 are needed, 16000 are reserved. The call without data
    // also gives the buffer fresh storage.
    if (bytes > capacity) {
        // Room to grow, so a level with more on screen does not reallocate every frame.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Issues one instanced call per batch. `base` is where the pass begins in the shared instance
// buffer, and each batch's `first` counts from there. `outline` selects the mesh program's outline
// mode, with lighting off.
void Gles3Renderer::DrawBatches(const std::vector<DrawBatch>& batches, int base, bool outline) {
    if (batches.empty()) return;
    const Program* bound = nullptr;
    for (const DrawBatch& b : batches) {
        GpuMesh& g = Upload(*b.mesh);
        const bool water = b.model == Shader::Model::Water && !outline;
        const Program& program = water ? water_ : mesh_;
        // Uniforms belong to their program, so the values DrawCamera set earlier survive these
        // switches.
        if (&program != bound) {
            glUseProgram(program.id);
            bound = &program;
        }
        if (!water) {
            glUniform1f(mesh_.U("u_outline"), outline ? 1.0f : 0.0f);
            glUniform1f(mesh_.U("u_lit"), !outline && b.model != Shader::Model::Unlit ? 1.0f : 0.0f);
        }
        glBindVertexArray(g.vao);
        // Attribute pointers take the buffer bound at the time of the call, and Upload may have
        // left a mesh's own vertex buffer bound.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t first = static_cast<size_t>(base) + static_cast<size_t>(b.first);
        // OpenGL ES 3.0 has no draw call with a starting instance, so the attribute pointers are
        // moved instead. Base 100 and first 3 give instance 103, at byte 103 * 80 = 8240.
        const size_t offset = first * kInstanceFloats * sizeof(float);
        constexpr GLsizei stride = kInstanceFloats * sizeof(float);
        for (int column = 0; column < 5; ++column)
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  BufferOffset(offset + static_cast<size_t>(column) * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.drawCalls;
        stats_.instances += b.count;
        stats_.triangles += g.indexCount / 3 * b.count;
    }
    glBindVertexArray(0);
}

// Fills the view with one large triangle. Depth writes are off, so transparent draws behind no
// solid surface still pass the depth test afterwards. Face culling is left disabled for the caller
// to turn back on.
void Gles3Renderer::DrawSky(const Camera& camera) {
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    glUniform3f(sky_.U("u_top"), camera.skyTopColor().r, camera.skyTopColor().g, camera.skyTopColor().b);
    glUniform3f(sky_.U("u_horizon"), camera.skyHorizonColor().r, camera.skyHorizonColor().g,
                camera.skyHorizonColor().b);
    // This vertex array has no attributes enabled; it is bound only for the draw call.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

// Adds one camera-facing quad per particle to quads_, in world space and depth tested. They stay
// in registry order and are not sorted by distance.
void Gles3Renderer::CollectParticles(const RenderRegistry& registry, const Vector3& right,
                                     const Vector3& up) {
    const Vector2 white = GlyphAtlas::Shared().whiteUv();
    gles3::QuadShape circle;
    circle.shaped = true;
    // A corner radius equal to the half size of 16 passed to Add rounds the square into a full
    // circle. These are shape units: the proportions stay the same whatever the particle's world
    // size.
    circle.radius = 16.0f;
    circle.soft = 3.0f;
    for (const ParticleSystem* ps : registry.particleSystems) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles()) {
            // Half the size each way: a particle of size 2 reaches 1 unit from its centre in both
            // directions.
            const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                        p.position - r + u};
            quads_.Add(corners, white, white, ps->ColorAt(p), 0, false, true, circle, {16.0f, 16.0f});
            ++stats_.particles;
        }
    }
}

// Lays out each visible label in pixels around its origin, then maps those pixels to the world
// along the camera's right and up vectors. A label adds its plate, then its outline copies, then
// its letters. Quads write no depth, so this order decides what covers what.
void Gles3Renderer::CollectLabels(const RenderRegistry& registry, const Vector3& right, const Vector3& up,
                                  const Vector3& eye, float ceiling) {
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Both lists keep their storage between calls and so must be emptied by hand: `order` here,
    // `glyphs` for each label.
    static thread_local std::vector<GlyphAtlas::Quad> glyphs;
    static thread_local std::vector<std::pair<float, const TextLabel3D*>> order;
    order.clear();
    // The ceiling is compared with the label's position alone, not with its height. Squared
    // distances are enough, as they are only compared with each other.
    for (const TextLabel3D* label : registry.labels)
        if (label->isVisible() && label->transform().position().y <= ceiling)
            order.emplace_back(vec::SqrMagnitude(label->transform().position() - eye), label);
    // Back to front: a nearer plate covers the letters behind it instead of mixing with them.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    gles3::QuadShape plate;
    plate.shaped = true;
    plate.soft = 1.5f;
    for (const auto& entry : order) {
        // A plain pointer, not a structured binding: clang 14 cannot capture those in the lambdas below.
        const TextLabel3D* const label = entry.second;
        const int font = label->bold() ? 1 : 0;
        const float opacity = label->opacity();
        const auto faded = [opacity](Color c) {
            c.a *= opacity;
            return c;
        };
        glyphs.clear();
        const float width = label->MeasuredWidth(kLabelPixels);
        const float ascent = atlas.Ascent(font, kLabelPixels), descent = atlas.Descent(font, kLabelPixels);
        // Centred on the object: half the width to the left, the letters' middle on the position.
        atlas.Layout(label->text(), font, kLabelPixels, {-width * 0.5f, -(ascent + descent) * 0.5f}, glyphs);
        const float scale = label->size() / kLabelPixels;
        const Vector3 origin = label->transform().position();
        if (label->backingColor().a > 0.0f) {
            // A pill a little wider and taller than the line, centred where the letters are.
            const float halfH = (ascent - descent) * 0.5f + kLabelPixels * 0.12f;
            // With a width of 200, an ascent of 40 and a descent of -12, the letters reach 26
            // above and below the centre; the plate is then 32.72 half high and 116.8 half wide.
            const float halfW = width * 0.5f + kLabelPixels * 0.3f;
            const auto at = [&](float x, float y) { return origin + right * (x * scale) + up * (y * scale); };
            const Vector3 corners[4] = {at(-halfW, -halfH), at(halfW, -halfH), at(halfW, halfH),
                                        at(-halfW, halfH)};
            // A radius of half the height turns the short ends into half circles.
            plate.radius = halfH;
            const Vector2 white = atlas.whiteUv();
            quads_.Add(corners, white, white, faded(label->backingColor()), 0, false, label->depthTest(),
                       plate, {halfW, halfH});
        }
        // Read before the lambda: clang 14 does not let lambdas capture structured bindings.
        const bool depthTest = label->depthTest();
        // Adds all glyphs of the current label in one colour, moved by `shift` layout pixels, so
        // the offset scales with the text.
        const auto emit = [&](const Color& color, Vector2 shift) {
            for (const GlyphAtlas::Quad& q : glyphs) {
                const auto at = [&](float x, float y) {
                    return origin + right * ((x + shift.x) * scale) + up * ((y + shift.y) * scale);
                };
                const Vector3 corners[4] = {at(q.x0, q.y0), at(q.x1, q.y0), at(q.x1, q.y1), at(q.x0, q.y1)};
                quads_.Add(corners, {q.u0, q.v0}, {q.u1, q.v1}, faded(color), 0, false, depthTest);
            }
        };
        // The outline is four copies of the text, 2.5 layout pixels left, right, down and up. They
        // go in before the letters, which then cover their middle.
        if (label->outlineColor().a > 0.0f) {
            const float o = 2.5f;
            for (const Vector2 shift : {Vector2(-o, 0), Vector2(o, 0), Vector2(0, -o), Vector2(0, o)})
                emit(label->outlineColor(), shift);
        }
        emit(label->color(), {0.0f, 0.0f});
        ++stats_.labels;
    }
}

// Uploads the batch and draws each run with its own texture and depth setting. Serves both the
// billboards, with the camera's matrix, and the UI, with an orthographic one. It leaves blending
// on and culling and depth writes off, so callers must set what they need next.
void Gles3Renderer::DrawQuads(gles3::QuadBatch& batch, const Matrix4x4& viewProj) {
    if (batch.runs.empty()) return;
    const int quads = batch.quadCount();
    glUseProgram(quad_.id);
    glUniformMatrix4fv(quad_.U("u_viewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(quad_.U("u_texture"), 0);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Specifying the whole buffer anew lets the driver supply fresh storage while an earlier
    // camera's quads are still in use.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(gles3::QuadVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    // The indices do not depend on the batch, so they are rebuilt only when more quads arrive than
    // ever before. Quad 1 gets 4, 5, 6 and 4, 6, 7: two triangles that share a diagonal, which
    // needs the corners to run round the edge.
    if (quads > quadIndexCapacity_) {
        quadIndexCapacity_ = std::max(quads, quadIndexCapacity_ * 2);
        std::vector<std::uint32_t> indices(static_cast<size_t>(quadIndexCapacity_) * 6);
        for (int q = 0; q < quadIndexCapacity_; ++q) {
            const std::uint32_t v = static_cast<std::uint32_t>(q) * 4;
            const std::uint32_t six[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(six, six + 6, indices.begin() + static_cast<std::ptrdiff_t>(q) * 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (const gles3::QuadRun& run : batch.runs) {
        // Texture 0 in a run stands for the glyph atlas, which also serves plain coloured quads
        // through its white spot.
        glBindTexture(GL_TEXTURE_2D, run.texture != 0 ? run.texture : atlasTexture_);
        glUniform1f(quad_.U("u_rgba"), run.rgba ? 1.0f : 0.0f);
        if (run.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        // Six indices of four bytes per quad: a run starting at quad 10 begins at byte 240.
        glDrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
                       BufferOffset(static_cast<size_t>(run.firstQuad) * 6 * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

// Draws one camera into the framebuffer the caller has bound, whose size is `width` by `height`.
// Solid draws come first to fill the depth buffer; everything blended comes after the sky, so that
// it mixes with a finished background.
void Gles3Renderer::DrawCamera(const Camera& camera, const RenderRegistry& registry, int width, int height) {
    const Rect r = camera.rect();
    const int vx = static_cast<int>(r.x * width), vy = static_cast<int>(r.y * height);
    // At least one pixel, which also keeps the aspect below from dividing by zero.
    const int vw = std::max(1, static_cast<int>(r.width * width)),
              vh = std::max(1, static_cast<int>(r.height * height));
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor; without it a camera with a small
    // rectangle would wipe the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // Clearing depth has no effect while depth writes are off.
    glDepthMask(GL_TRUE);
    const Color& bg = camera.backgroundColor();
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox:
            // The sky itself goes in after the solid draws, where nothing covers it.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // The colours already there stay, so this camera draws over the earlier ones without being
        // hidden by them.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // The old depth stays as well, so earlier draws can still hide this camera's.
        case CameraClearFlags::Nothing:
            break;
    }

    // Taken from the whole-pixel viewport and used for both culling and projection, so that what
    // is culled agrees with what is drawn.
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    frame_.Build(camera, registry, aspect);
    stats_.hidden += frame_.hidden;
    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 viewProj = camera.projectionMatrix(aspect) * view;
    const Vector3 eye = camera.transform().position();

    const Light* light = Light::main();
    // Without a main light, a fixed slanting light and a bluish ambient keep the scene visible.
    const Vector3 lightDir =
        light != nullptr ? vec::Normalized(light->direction()) : vec::Normalized({-0.3f, -1.0f, 0.4f});
    const Color lightColor = light != nullptr ? light->color() : Color(1, 1, 1, 1);
    const float intensity = light != nullptr ? light->intensity() : 0.9f;
    const Color ambient = light != nullptr ? light->ambientColor() : Color(0.45f, 0.47f, 0.52f, 1);
    // Fog fades to the solid background if there is one; the other clear modes use the horizon
    // colour.
    const Color fogColor =
        camera.clearFlags() == CameraClearFlags::SolidColor ? bg : camera.skyHorizonColor();

    // Waves follow the game clock, so a run with a manual clock draws the same frames every time.
    const float time = static_cast<float>(std::fmod(Time::unscaledTimeAsDouble(), 3600.0));
    // Both programs get the full set here, whether or not the camera sees water, so DrawBatches
    // can switch between them freely.
    for (Program* program : {&mesh_, &water_}) {
        glUseProgram(program->id);
        glUniformMatrix4fv(program->U("u_viewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(program->U("u_lightDir"), lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(program->U("u_lightColor"), lightColor.r * intensity, lightColor.g * intensity,
                    lightColor.b * intensity);
        glUniform3f(program->U("u_ambient"), ambient.r, ambient.g, ambient.b);
        glUniform3f(program->U("u_eye"), eye.x, eye.y, eye.z);
        glUniform3f(program->U("u_fogColor"), fogColor.r, fogColor.g, fogColor.b);
        glUniform3f(program->U("u_fog"), camera.fogStart(), camera.fogEnd(), camera.fog() ? 1.0f : 0.0f);
        if (program == &water_) {
            glUniform1f(water_.U("u_wave"), 0.12f);
            // Wrapped every 3600 seconds before it became a float, which would lose the small
            // steps between frames at large values.
            glUniform1f(water_.U("u_time"), time);
        }
    }
    UploadInstances();

    // The view mirrors x against the world's handedness, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes too, so something drawn exactly at the cleared far depth is not rejected.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Near to far, so the depth test turns hidden pixels away before they are shaded.
    DrawBatches(frame_.opaqueBatches, 0, false);

    // With front faces culled, only the far side of the widened mesh is drawn. The depth test
    // hides it behind the object itself, which leaves a rim around the silhouette.
    glCullFace(GL_FRONT);
    DrawBatches(frame_.outlineBatches, outlineBase_, true);
    glCullFace(GL_BACK);

    if (camera.clearFlags() == CameraClearFlags::Skybox) {
        DrawSky(camera);
        // DrawSky turned culling off, and the transparent meshes below still need it.
        glEnable(GL_CULL_FACE);
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent draws are tested against the solid ones but write no depth, so they cannot cut
    // holes in each other.
    glDepthMask(GL_FALSE);
    DrawBatches(frame_.transparentBatches, transparentBase_, false);

    // Billboards face the camera: they are spanned by its right and up vectors.
    const Vector3 right = camera.transform().right(), up = camera.transform().up();
    // The same batch serves every camera and the UI, so the previous contents must go first.
    quads_.Clear();
    CollectParticles(registry, right, up);
    CollectLabels(registry, right, up, eye, camera.ceiling());
    DrawQuads(quads_, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
}

// The world takes ownership of the renderer, so the returned reference lasts only as long as the
// world keeps it. The surface stays with the caller.
Gles3Renderer& Gles3Renderer::InstallOn(World& world, GlSurface& surface) {
    auto renderer = std::make_unique<Gles3Renderer>(surface);
    // Taken before the move below, which empties the pointer.
    Gles3Renderer& ref = *renderer;
    world.SetSubsystem<Renderer>(std::unique_ptr<Renderer>(std::move(renderer)));
    return ref;
}

// Draws one frame: render-texture cameras, screen cameras, UI, then the copy to the surface. Does
// nothing if Init failed, the context cannot be made current or the surface has no area. Without a
// current world it still produces a cleared frame.
void Gles3Renderer::Render() {
    if (!ok_ || !surface_->MakeCurrent()) return;
    const Vector2Int size = surface_->framebufferSize();
    if (size.x <= 0 || size.y <= 0 || !EnsureTarget(size.x, size.y)) return;
    const int frames = stats_.frames;
    // All counters start afresh each frame except the running frame count.
    stats_ = {};
    stats_.frames = frames + 1;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Shows wherever no camera's rectangle reaches. The scissor has to be off, or only part of the
    // target would be cleared.
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    World* world = World::CurrentOrNull();
    if (world != nullptr) {
        const RenderRegistry& registry = RenderRegistry::Of(*world);
        static thread_local std::vector<const Camera*> cameras;
        cameras.clear();
        // By depth, equal depths in registration order; inserted in place, since std::stable_sort
        // takes a temporary buffer from the heap on every call.
        for (const Camera* c : registry.cameras) {
            if (!c->isActiveAndEnabled()) continue;
            // Moves left past strictly greater depths only. Depths 0, 5, 0 become 0, 0, 5, with
            // the first camera still ahead of the third.
            auto at = cameras.end();
            while (at != cameras.begin() && (*(at - 1))->depth() > c->depth()) --at;
            cameras.insert(at, c);
        }
        // Cameras with a render texture first, each into its own framebuffer, so the screen's
        // cameras and the UI can show what they drew.
        for (const Camera* c : cameras) {
            const RenderTexture* target = c->targetTexture();
            if (target == nullptr) continue;
            const TextureTarget& t = TargetFor(*target);
            // Bound here in any case, because TargetFor returns an unchanged target without
            // binding it.
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            DrawCamera(*c, registry, t.width, t.height);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        for (const Camera* c : cameras)
            if (c->targetTexture() == nullptr) DrawCamera(*c, registry, size.x, size.y);

        // The UI goes over every camera, in screen pixels.
        glViewport(0, 0, size.x, size.y);
        quads_.Clear();
        uiList_.quads.clear();
        // The source appends quads to the emptied list. Their order is the drawing order, as UI
        // quads are not depth tested.
        if (registry.uiSource) registry.uiSource(uiList_);
        for (const UiQuad& q : uiList_.quads) {
            // A faded-out layer (a page's dimmer at rest) would be rasterised over the whole screen
            // only for every pixel to be thrown away.
            if (q.color.a <= kInvisibleAlpha) continue;
            const Vector3 corners[4] = {
                {q.corners[0], 0.0f}, {q.corners[1], 0.0f}, {q.corners[2], 0.0f}, {q.corners[3], 0.0f}};
            gles3::QuadShape shape;
            shape.shaped = q.shaped;
            shape.radius = q.radius;
            shape.ring = q.ring;
            const bool rgba = q.image != nullptr;
            // A quad with an image uses that image's own texture and colours; one without passes
            // texture 0 and so samples the glyph atlas.
            quads_.Add(corners, q.uvMin, q.uvMax, q.color, rgba ? ImageTexture(*q.image) : 0, rgba, false,
                       shape, q.halfSize);
        }
        stats_.uiQuads = quads_.quadCount();
        // The canvas lays out in engine screen pixels; should the host's screen size and the drawable
        // differ, the UI still covers the whole frame.
        const float screenW =
            Screen::width() > 0 ? static_cast<float>(Screen::width()) : static_cast<float>(size.x);
        const float screenH =
            Screen::height() > 0 ? static_cast<float>(Screen::height()) : static_cast<float>(size.y);
        // Origin bottom-left with y up. If the screen is 1280 wide and the drawable 2560, a quad
        // at x 640 lands on pixel 1280, still the middle.
        const Matrix4x4 ortho = glm::ortho(0.0f, screenW, 0.0f, screenH, -1.0f, 1.0f);
        DrawQuads(quads_, ortho);
        glDepthMask(GL_TRUE);
    }
    drewFrame_ = true;

    // A surface that does not present leaves the finished frame in fbo_, where ReadPixels finds
    // it.
    if (surface_->presents()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination are the same size, so each pixel is copied exactly and no
        // filtering is needed.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        surface_->Present();
    }
}

// Copies the last frame out as RGBA bytes, bottom row first, and sets `width` and `height` to the
// frame's size. Returns false before the first frame and after a resize that has not been drawn
// yet.
bool Gles3Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!ok_ || !drewFrame_ || !surface_->MakeCurrent()) return false;
    width = width_;
    height = height_;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Saves the last frame as a PNG, replacing a file already there and creating its folders. Each
// failure is logged and returns false.
bool Gles3Renderer::Screenshot(const std::filesystem::path& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Warning("[Renderer]: no frame drawn yet, no screenshot for " + path.string());
        return false;
    }
    // PNG rows run from the top; the frame is opaque whatever alpha blending left behind.
    std::vector<std::uint8_t> flipped(rgba.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // Row 0 of the image takes the last row of the frame: with a height of 3, rows 0, 1, 2 come
    // from 2, 1, 0.
    for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &rgba[(h - 1 - y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::error_code ec;
    // An error here is not checked on its own, because opening the file below then fails and
    // reports why.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Encoded in memory, then written with every write and the close checked: a full disk or a
    // device that takes nothing is an error, never a short file reported as saved.
    std::string png;
    // The encoder may deliver its output in pieces, so each one is appended. The lambda captures
    // nothing because it must convert to a plain function pointer; the string comes in through
    // `context`.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("[Renderer]: cannot encode the screenshot " + path.string());
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Zero means no error so far. The first error ends the write loop and is the one reported.
    int reason = fd < 0 ? errno : 0;
    for (size_t written = 0; reason == 0 && written < png.size();) {
        // A write may take only part of the data, so each turn goes on from what has been written.
        // A call interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so a full disk is reported in its place rather than looping
        // forever.
        if (n <= 0)
            reason = n < 0 ? errno : ENOSPC;
        else
            written += static_cast<size_t>(n);
    }
    // The file is closed after a failed write too. Some write errors surface only at close, but
    // they do not replace an earlier reason.
    if (fd >= 0 && ::close(fd) != 0 && reason == 0) reason = errno;
    if (reason != 0) {
        Log::Error("[Renderer]: cannot write the screenshot " + path.string() + ": " + std::strerror(reason));
        return false;
    }
    return true;
}

}  // namespace engine
