// The browser host: the game in an HTML canvas through emscripten's HTML5 interfaces and a WebGL 2
// context (the GLES 3.0 subset the renderer uses maps onto it), driven by the browser's animation
// frames. The canvas is drawn at the device's pixel ratio: each frame the host reads the canvas's
// CSS size (the page lays it out: the whole viewport on a phone, a centred portrait column on a
// landscape desktop) and sizes the drawing buffer to match, so the picture stays sharp.
//
// Input: every touch is a pointer of its own (ids from 1, reused once a finger lifts), so a second
// finger is a second pointer and never takes over the first one's drag; the mouse is pointer 0, as
// on the desktop. Positions become engine pixels (origin bottom-left, y up). Keys and typed text go
// to engine::Input; hiding the page (another tab, the phone's home button) is a focus loss, which
// saves.
//
// Saved files: the data folder lives in emscripten's in-memory file system, mounted over IndexedDB.
// MountStorage() loads it before the game reads a setting; afterwards every Platform::DataSaved()
// writes it through (one copy in flight at a time; a save made meanwhile starts one more when it
// ends), and so does hiding the page. A browser that refuses storage (private modes) logs one
// warning and the game plays on with what it keeps in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/gl_surface.h"

namespace engine {

struct WebOptions {
    // CSS selector of the canvas the game draws on.
    std::string canvas = "#canvas";
    // Puts a renderer drawing on the canvas's context on the world (for instance
    // Gles3Renderer::InstallOn); empty: frames run, but nothing draws.
    std::function<void(World& world, GlSurface& surface)> installRenderer;
};

class WebHost final : public GlSurface {
public:
    // The WebGL 2 context on the options' canvas; nullptr (logged) when the browser offers none.
    static std::unique_ptr<WebHost> Open(WebOptions options);
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Mounts lasting storage at `folder`, loads what it holds, points Platform's data path there and
    // calls `ready(storageKept)` (false: the browser refused storage; one warning was logged). From
    // then on Platform::DataSaved() writes the folder through.
    static void MountStorage(const std::string& folder, std::function<void(bool)> ready);
    // Writes the data folder through now (no-op without lasting storage).
    static void SyncStorage();

    // Installs the options' renderer drawing into the canvas on the application's world, reports
    // the screen and starts listening to touches, the mouse, keys and the page's visibility.
    void Attach(Application& app);
    // Calls `frame` on every animation frame from now on (the call returns at once; the browser
    // drives the loop). `frame` usually runs Application::StepFrame, more than once when catching up.
    void RunOnAnimationFrames(std::function<void()> frame);
    void StopAnimationFrames();

    // While off, frames run their logic but draw nothing (MakeCurrent answers false): a host that
    // runs many frames in one animation frame draws only the last.
    void SetDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // Re-reads the canvas's CSS size and device pixel ratio; resizes the drawing buffer and the
    // engine screen when they changed. The frame loop calls it before each frame.
    void FitCanvas();
    float devicePixelRatio() const { return pixelRatio_; }

    // GlSurface.
    bool MakeCurrent() override;
    Vector2Int framebufferSize() const override { return size_; }
    bool presents() const override { return true; }

    // A position in CSS pixels from the canvas's top-left corner to engine pixels (origin
    // bottom-left) for a canvas of `cssSize` CSS pixels drawn at `bufferSize` pixels.
    static Vector2 ToEnginePosition(double x, double y, Vector2 cssSize, Vector2Int bufferSize);

private:
    WebHost() = default;
    void InstallCallbacks();

    std::string canvas_;
    std::function<void(World&, GlSurface&)> installRenderer_;
    int context_ = 0;
    Application* attached_ = nullptr;
    Vector2Int size_{1, 1};
    Vector2 cssSize_{1.0f, 1.0f};
    float pixelRatio_ = 1.0f;
    bool drawing_ = true;
    bool mouseHeld_ = false;
    // Browser touch identifiers of the fingers down, by engine pointer id - 1.
    static constexpr int kMaxTouches = 10;
    long touchIds_[kMaxTouches] = {};
    bool touchDown_[kMaxTouches] = {};
    std::function<void()> frame_;

    friend struct WebCallbacks;
};

}  // namespace engine
