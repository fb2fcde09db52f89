// The desktop window: GLFW 3 with an OpenGL ES 3.0 context (through GLX, or EGL where GLX offers
// no ES context), the GLES3 renderer on it, and the loop that drives an engine::Application. The
// mouse is pointer 0 (down, move while held, up) in engine screen pixels (origin bottom-left,
// y up); keys and typed text go to engine::Input; focus changes reach OnApplicationFocus; the
// close button ends the run after the application's quit callbacks. The host keeps the frame rate
// itself (engine::Platform::targetFrameRate, else the monitor's refresh rate), because a swap
// interval does not limit everywhere (Xvfb). The renderer it installs draws into this window, so
// the window must outlive the application it runs. Which renderer draws is the caller's choice
// (WindowOptions::installRenderer): the host only offers its context as a GlSurface.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/gl_surface.h"
#include "engine/platform/window_state.h"

struct GLFWwindow;

namespace engine {

// Puts a renderer drawing on `surface` on `world` (for instance Gles3Renderer::InstallOn).
using RendererInstaller = std::function<void(World& world, GlSurface& surface)>;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Tumble Tiles";
    bool resizable = true;
    bool vsync = true;
    bool visible = true;
    // Empty: frames run, but nothing draws into the window.
    RendererInstaller installRenderer;
    // Where the window's size, place and fullscreen flag are kept between runs; empty: nowhere
    // (tests, scripted runs and an explicit size open at `width` x `height`).
    std::filesystem::path stateFile;
};

class WindowHost final : public GlSurface {
public:
    // Opens the window with its context; nullptr (logged) when there is no display or no ES 3 context.
    static std::unique_ptr<WindowHost> Open(const WindowOptions& options = {});
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Puts the options' renderer drawing into this window on the application's world and reports the
    // screen (size, dpi, refresh rate). Run() does this itself for an application not yet attached.
    // The application should use a real clock (ApplicationOptions::realClock).
    void Attach(Application& app);
    // Frames until the window is closed (or RequestClose); with maxFrames > 0 at most that many.
    // Ends with the application's Quit. Returns the number of frames run.
    int Run(Application& app, int maxFrames = 0);
    // Events, one frame and the frame-rate wait; false (no frame run) once the window is closing.
    bool RunFrame(Application& app);
    void RequestClose();
    bool closing() const;
    // F11: the primary monitor's full screen, and back to the window as it was.
    void ToggleFullscreen();
    // Polls the first gamepad into engine::Input (RunFrame does it each frame; a scripted host
    // that steps frames itself calls it).
    void PollGamepad();

    GLFWwindow* window() const { return window_; }

    // GlSurface.
    bool MakeCurrent() override;
    Vector2Int framebufferSize() const override;
    bool presents() const override { return true; }
    void Present() override;

    // Window coordinates (origin top-left, in screen units) to engine pixels (origin bottom-left,
    // framebuffer pixels), for windows whose framebuffer is scaled on high-dpi screens.
    static Vector2 ToEnginePosition(double x, double y, Vector2Int windowSize, Vector2Int framebufferSize);

private:
    WindowHost() = default;
    void InstallCallbacks();
    void ReportScreen();
    void WaitForNextFrame();
    void SaveState();

    GLFWwindow* window_ = nullptr;
    Application* attached_ = nullptr;
    RendererInstaller installRenderer_;
    bool mouseHeld_ = false;
    bool quitDone_ = false;
    double nextFrameAt_ = 0.0;
    std::filesystem::path stateFile_;
    WindowState windowed_;  // the window's place while fullscreen, to return to
    bool padButtons_[3] = {};

    friend struct WindowCallbacks;
};

}  // namespace engine
