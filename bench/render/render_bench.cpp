// Cost of drawing a large level: 2,000 tiles on eight storeys, eleven characters with nickname
// labels (the player outlined), bricks and coins, a water plane, a particle burst and a full UI
// canvas. Reports draw calls per frame; runs offscreen through EGL on Mesa's software rasteriser,
// so the frame time includes the rasterising that a GPU would do.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/platform.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gles3/egl_offscreen_surface.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/ui.h"
#include "game/characters/visuals/character_model.h"
#include "game/world/visuals/world_meshes.h"

namespace {

using namespace engine;

// Portrait size shared by the application options, the offscreen surface and the aspect ratio in
// BM_BuildDrawLists. It is exactly half the HUD's 1080 by 1920 reference on both axes, so the
// canvas scales by 0.5 whichever axis the scaler follows.
constexpr int kWidth = 540, kHeight = 960;

// Pins both anchors to the parent's lower left corner, so `size` is the whole size rather than an
// addition to a stretched one, and `centre` is measured from that corner in the canvas's reference
// units.
RectTransform& UiRect(const char* name, Transform& parent, Vector2 centre, Vector2 size) {
    RectTransform& rt = CreateUIObject(name, &parent);
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 0.0f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    return rt;
}

// Builds the level into the current world; returns the camera.
Camera& BuildLevel() {
    // GameObject::Create takes no world, so an Application has to exist before this runs. The
    // returned camera belongs to that world and must not be used after it is gone.
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 12.0f, -11.0f});
    cam.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    Camera& camera = cam.AddComponent<Camera>();
    GameObject::Create("Sun").AddComponent<Light>().transform().SetEulerAngles({55.0f, 30.0f, 0.0f});

    const auto tile = tt::visuals::HexTile();
    const auto brick = tt::visuals::Brick();
    const auto coin = tt::visuals::Coin();
    const auto shared = std::make_shared<Material>();
    // Runs across storeys to cap the total, since 8 × 16 × 16 would give 2,048. The last storey
    // starts at n = 1,792 and gets the remaining 208 tiles, which fill 13 of its 16 rows; after
    // that the inner loop ends at once.
    int n = 0;
    for (int storey = 0; storey < 8; ++storey)
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16 && n < 2000; ++col, ++n) {
                GameObject& go = GameObject::Create("Platform");
                // Odd rows move half a tile to the right (0.51 of 1.02), which makes the hex tiles
                // interlock. Storey 7 lies at y = -42, still above the water at -50.
                go.transform().SetPosition(
                    {(col - 8) * 1.02f + (row & 1) * 0.51f, -storey * 6.0f, row * 0.88f});
                GameObject& graphics = GameObject::Create("Graphics", &go.transform());
                auto& r = graphics.AddComponent<MeshRenderer>(tile, shared);
                // One colour per storey: red climbs from 0.3 to 0.86 and blue falls from 0.9 to
                // 0.34, so both stay within 0 to 1 for eight storeys.
                r.material().SetColor("_Color",
                                      Color(0.3f + 0.08f * storey, 0.6f, 0.9f - 0.08f * storey, 1.0f));
                // Picks 50 of the 2,000 tiles (n = 0, 40, ... 1,960), spread over the storeys, to
                // give the sorted fading path some work among the opaque batches.
                if (n % 40 == 0) r.material().SetFloat("_Alpha", 0.5f);  // fading
                if (n % 7 == 0)
                    GameObject::Create("Brick", &go.transform()).AddComponent<MeshRenderer>(brick, shared);
                // Gives 182 coins, next to 286 bricks from the test on 7. A tile whose n is a
                // multiple of 77 carries both.
                if (n % 11 == 0) {
                    GameObject& c = GameObject::Create("Coin", &go.transform());
                    c.transform().SetLocalPosition({0.0f, 0.4f, 0.0f});
                    c.AddComponent<MeshRenderer>(coin, shared);
                }
            }
    GameObject& water = GameObject::Create("Water");
    water.transform().SetPosition({0.0f, -50.0f, 0.0f});
    auto waterMaterial = std::make_shared<Material>(Shader::Find("Water"));
    waterMaterial->SetColor(Color(0.1f, 0.4f, 0.6f, 0.8f));
    water.AddComponent<MeshRenderer>(meshes::Plane(200.0f, 64), waterMaterial);

    for (int i = 0; i < 11; ++i) {
        GameObject& c = GameObject::Create(i == 0 ? "Player" : "Enemy");
        c.transform().SetPosition({(i - 5) * 1.1f, 0.0f, 3.0f + (i % 3)});
        GameObject& graphics = GameObject::Create("Graphics", &c.transform());
        // A material for each character, so setting its colour leaves the others alone. At i = 10
        // red reaches 1.0 and blue 0.2, the ends of the range used.
        auto skin = std::make_shared<Material>();
        skin->SetColor(Color(0.1f * i, 0.5f, 1.0f - 0.08f * i, 1.0f));
        tt::visuals::CharacterModel::Build(graphics.transform(), skin);
        auto& animator = graphics.AddComponent<Animator>();
        animator.SetBool("Movement", true);
        animator.SetFloat("Run", 1.0f);
        if (i == 0) graphics.AddComponent<MeshOutline>();
        // Hangs from the character's root and not from Graphics, so moving or animating the
        // Graphics object does not carry the label along.
        GameObject& nick = GameObject::Create("Nickname", &c.transform());
        nick.transform().SetLocalPosition({0.0f, 1.4f, 0.0f});
        nick.AddComponent<TextLabel3D>().SetText(i == 0 ? "Player" : "Opponent " + std::to_string(i));
    }
    // One burst of 30 particles; the long lifetime and zero gravity keep them in place of dying or
    // falling away during the warm-up frames. The settings are made before Play so that the burst
    // starts with them.
    auto& sparks = GameObject::Create("Sparks").AddComponent<ParticleSystem>();
    sparks.SetBurstCount(30);
    sparks.SetLifetime(100.0f);
    sparks.SetGravity(0.0f);
    sparks.Play();

    RectTransform& root = CreateUIObject("HUD");
    root.gameObject().AddComponent<Canvas>();
    auto& scaler = root.gameObject().AddComponent<CanvasScaler>();
    // Positions and sizes below are in 1080 by 1920 units. On the 540 by 960 screen a 320 by 200
    // button covers 160 by 100 pixels.
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    // Three columns and four rows: i = 11 gives column 2 and row 3, so its centre is at (900,
    // 1050).
    for (int i = 0; i < 12; ++i) {
        auto& button =
            UiRect("Button", root, {180.0f + (i % 3) * 360.0f, 300.0f + (i / 3) * 250.0f}, {320.0f, 200.0f})
                .gameObject()
                .AddComponent<Image>();
        button.SetShape(ImageShape::RoundedRectangle);
        button.SetCornerRadius(40.0f);
        button.SetColor({0.2f, 0.6f, 0.3f, 1.0f});
        button.gameObject().AddComponent<Shadow>();
        // The label's parent is the button, so (160, 100) is the middle of its 320 by 200 area,
        // not a place on the canvas.
        auto& label = UiRect("Label", button.transform(), {160.0f, 100.0f}, {300.0f, 120.0f})
                          .gameObject()
                          .AddComponent<Text>();
        label.SetText("BUTTON " + std::to_string(i));
        label.SetFontSize(48);
        label.SetAlignment(TextAnchor::MiddleCenter);
    }
    for (int i = 0; i < 8; ++i) {
        auto& dot = UiRect("Dot", root, {100.0f + i * 120.0f, 1800.0f}, {80.0f, 80.0f})
                        .gameObject()
                        .AddComponent<Image>();
        dot.SetShape(i % 2 == 0 ? ImageShape::Circle : ImageShape::Ring);
    }
    auto& title =
        UiRect("Title", root, {540.0f, 1600.0f}, {1000.0f, 200.0f}).gameObject().AddComponent<Text>();
    title.SetText("LEVEL 12");
    title.SetFontSize(140);
    title.SetBold(true);
    title.SetAlignment(TextAnchor::MiddleCenter);
    return camera;
}

// The application owns the world, and through it the renderer and the camera; the two raw pointers
// are only views that stay usable while `app` lives. `renderer` is null when none was asked for or
// when no offscreen context could be made, and the level is built in either case.
struct Fixture {
    std::unique_ptr<Application> app;
    Gles3Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    explicit Fixture(bool withRenderer) {
        Log::SetConsoleLevel(LogLevel::Error);
        // The environment has to be set before a context is created, because Mesa reads it while
        // choosing and loading its driver.
        unsetenv("DISPLAY");
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ApplicationOptions options;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        app = std::make_unique<Application>(options);
        if (withRenderer) {
            auto r = Gles3Renderer::CreateOffscreen(kWidth, kHeight);
            // Taken before the move below, which leaves `r` empty. The world then owns the
            // renderer under its base type.
            renderer = r.get();
            if (r) app->world().SetSubsystem<Renderer>(std::unique_ptr<Renderer>(std::move(r)));
        }
        camera = &BuildLevel();
        // These frames run outside the timed loops, which keeps one-off work of the first frames
        // out of the results.
        app->StepFrames(3);
    }
};

void BM_DrawLevelFrameOffscreen(benchmark::State& state) {
    Fixture f(true);
    if (f.renderer == nullptr) {
        state.SkipWithError("no EGL offscreen context");
        return;
    }
    for (auto _ : state) f.app->StepFrame();
    // Read after the loop, so the counters describe the last frame alone, neither a sum nor an
    // average.
    const RenderStats& s = f.renderer->lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    state.counters["ui_quads"] = s.uiQuads;
    state.counters["labels"] = s.labels;
}
BENCHMARK(BM_DrawLevelFrameOffscreen)->Unit(benchmark::kMillisecond);

// The CPU side alone: walking 2,000+ renderers into instanced batches and sorted fading tiles.
void BM_BuildDrawLists(benchmark::State& state) {
    // Without the offscreen renderer, so no GL context is needed and this benchmark runs even
    // where EGL is unavailable.
    Fixture f(false);
    FrameBuilder frame;
    const RenderRegistry& registry = RenderRegistry::Of(f.app->world());
    // An untimed first build lets the builder's lists grow, so allocs_per_build shows the steady
    // state. The cast comes before the division because 540 / 960 in integers would be 0.
    frame.Build(*f.camera, registry, static_cast<float>(kWidth) / kHeight);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        frame.Build(*f.camera, registry, static_cast<float>(kWidth) / kHeight);
        allocations += scope.count();
    }
    state.counters["opaque_batches"] = static_cast<double>(frame.opaqueBatches.size());
    state.counters["transparent_batches"] = static_cast<double>(frame.transparentBatches.size());
    state.counters["renderers"] = static_cast<double>(registry.renderers.size());
    state.counters["allocs_per_build"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_BuildDrawLists)->Unit(benchmark::kMicrosecond);

// Threads of this process whose name starts with `prefix`.
int ThreadsNamed(const char* prefix) {
    // Linux lists each thread of the process as a directory here, with its name in `comm`. A
    // result of -1 means the list could not be opened, which differs from 0 matches.
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        // A thread may end between the listing and this open; it is then left out of the count.
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            char name[32] = {};
            // fgets keeps the line's newline, which does no harm since only the prefix's length is
            // compared: "llvmpipe-0" matches "llvmpipe" on its first 8 characters.
            if (std::fgets(name, sizeof(name), f) != nullptr &&
                std::strncmp(name, prefix, std::strlen(prefix)) == 0)
                ++count;
            std::fclose(f);
        }
    }
    closedir(tasks);
    return count;
}

// The driver, its rasteriser threads and what it can count, from a throwaway context.
void NoteContext() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    auto surface = EglOffscreenSurface::Create(16, 16);
    // Without a context only the "gl" note is added and the run goes on;
    // BM_DrawLevelFrameOffscreen then makes its own attempt and reports its own error.
    if (surface == nullptr || !surface->MakeCurrent()) {
        benchmark::AddCustomContext("gl", "no EGL offscreen context");
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const auto text = [](GLenum name) {
        // glGetString returns null on failure, and a std::string must not be built from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s != nullptr ? s : "?");
    };
    benchmark::AddCustomContext("gl_renderer", text(GL_RENDERER));
    benchmark::AddCustomContext("gl_version", text(GL_VERSION));
    // Fragments shaded need a pipeline statistics query; an OpenGL ES context offers none unless the
    // driver adds one (llvmpipe's ES context counts only "any samples passed" and time).
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    std::string counters;
    for (GLint i = 0; i < extensions; ++i) {
        const std::string name =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // Looks for a word rather than for exact extensions, so names such as
        // GL_INTEL_performance_query are caught. The matches are only listed, separated by spaces;
        // no query is started.
        if (name.find("statistics") != std::string::npos || name.find("performance") != std::string::npos)
            counters += (counters.empty() ? "" : " ") + name;
    }
    benchmark::AddCustomContext("fragments_shaded", counters.empty()
                                                        ? "not exposed by this context (no statistics query)"
                                                        : "not counted here; the context offers " + counters);
    // Counted while `surface` is still alive, so threads the driver keeps for this context are
    // included.
    benchmark::AddCustomContext("llvmpipe_threads", std::to_string(ThreadsNamed("llvmpipe")));
    const char* lp = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("LP_NUM_THREADS", lp != nullptr ? lp : "unset");
}

}  // namespace

int main(int argc, char** argv) {
    // Removes the flags the library knows from argv, so what is left over is unrecognised and ends
    // the program before any context is created.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Has to come before the benchmarks run, because the library prints the custom context at the
    // head of its report.
    NoteContext();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
