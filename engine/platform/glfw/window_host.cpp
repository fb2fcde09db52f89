/*
 * Serves an application as window, input source and frame clock. Open creates the window, its
 * context and the callbacks; RunFrame then polls events, whose callbacks queue input at once,
 * reads the gamepad, steps the application and sleeps until the next frame is due. The callbacks
 * reach their host through the window's user pointer, which is set before they are installed and
 * cleared before the window goes. Hosts share GLFW through a plain counter, so they belong on the
 * main thread, as GLFW's window calls do.
 */
#include "engine/platform/glfw/window_host.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {
// Raised once for each successful glfwInit in Open and lowered by each host's destructor; the one
// that brings it to 0 ends GLFW for the process.
int g_glfwUsers = 0;

void OnGlfwError(int code, const char* text) {
    Log::Warning("[Window]: GLFW error " + std::to_string(code) + ": " + (text != nullptr ? text : ""));
}

// Keys not listed give None, which the key callback drops. Typed characters take another way,
// through Char, so pressing W in a text field arrives both as a key and as text.
KeyCode MapKey(int key) {
    switch (key) {
        case GLFW_KEY_SPACE:
            return KeyCode::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            return KeyCode::Return;
        case GLFW_KEY_ESCAPE:
            return KeyCode::Escape;
        case GLFW_KEY_BACKSPACE:
            return KeyCode::Backspace;
        case GLFW_KEY_DELETE:
            return KeyCode::Delete;
        case GLFW_KEY_LEFT:
            return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT:
            return KeyCode::RightArrow;
        case GLFW_KEY_UP:
            return KeyCode::UpArrow;
        case GLFW_KEY_DOWN:
            return KeyCode::DownArrow;
        case GLFW_KEY_HOME:
            return KeyCode::Home;
        case GLFW_KEY_END:
            return KeyCode::End;
        case GLFW_KEY_TAB:
            return KeyCode::Tab;
        case GLFW_KEY_W:
            return KeyCode::W;
        case GLFW_KEY_A:
            return KeyCode::A;
        case GLFW_KEY_S:
            return KeyCode::S;
        case GLFW_KEY_D:
            return KeyCode::D;
        case GLFW_KEY_F11:
            return KeyCode::F11;
        default:
            return KeyCode::None;
    }
}

// Encodes one code point as one to four bytes. U+00E9 takes the second branch: 0xE9 >> 6 is 3,
// giving C3, and the low six bits 0x29 give A9. Values from 0x110000 up give an empty string.
std::string Utf8(unsigned int code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Null once the destructor has cleared the pointer, so the callbacks that use the host check for
// it.
WindowHost* HostOf(GLFWwindow* window) {
    return static_cast<WindowHost*>(glfwGetWindowUserPointer(window));
}
}  // namespace

// GLFW takes plain function pointers, so these are static functions; as a friend of WindowHost the
// struct can reach the host's private state.
struct WindowCallbacks {
    static Vector2 CursorToEngine(GLFWwindow* window, double x, double y) {
        // Asked anew for each event, because a resize or a move to another monitor can change both
        // sizes and their ratio.
        int ww = 0, wh = 0, fw = 0, fh = 0;
        glfwGetWindowSize(window, &ww, &wh);
        glfwGetFramebufferSize(window, &fw, &fh);
        return WindowHost::ToEnginePosition(x, y, {ww, wh}, {fw, fh});
    }
    static void MouseButton(GLFWwindow* window, int button, int action, int) {
        WindowHost* host = HostOf(window);
        if (host == nullptr || button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(window, &x, &y);
        const Vector2 p = CursorToEngine(window, x, y);
        // mouseHeld_ pairs each Down with one Up: a release whose press never arrived here is
        // dropped, and so is a second press while held.
        if (action == GLFW_PRESS && !host->mouseHeld_) {
            host->mouseHeld_ = true;
            Input::QueuePointer(PointerPhase::Down, 0, p);
        } else if (action == GLFW_RELEASE && host->mouseHeld_) {
            host->mouseHeld_ = false;
            Input::QueuePointer(PointerPhase::Up, 0, p);
        }
    }
    static void CursorMove(GLFWwindow* window, double x, double y) {
        WindowHost* host = HostOf(window);
        // Moves count only while the button is down; hovering queues nothing.
        if (host == nullptr || !host->mouseHeld_) return;
        Input::QueuePointer(PointerPhase::Move, 0, CursorToEngine(window, x, y));
    }
    static void Key(GLFWwindow* window, int key, int, int action, int) {
        const KeyCode code = MapKey(key);
        if (code == KeyCode::None) return;
        // Only the first press toggles; reacting to repeats would flip the mode over and over
        // while F11 is held. The key is still queued below like the others.
        if (code == KeyCode::F11 && action == GLFW_PRESS) {
            if (WindowHost* host = HostOf(window)) host->ToggleFullscreen();
        }
        if (action == GLFW_PRESS) {
            Input::QueueKey(code, true);
        } else if (action == GLFW_RELEASE) {
            Input::QueueKey(code, false);
        } else if (action == GLFW_REPEAT) {
            // A held editing key repeats as fresh presses.
            Input::QueueKey(code, false);
            // Up comes before down: the other order would leave the key released while it is still
            // held.
            Input::QueueKey(code, true);
        }
    }
    static void Char(GLFWwindow*, unsigned int code) { Input::QueueText(Utf8(code)); }
    static void Focus(GLFWwindow* window, int focused) {
        WindowHost* host = HostOf(window);
        // The callbacks are installed in Open, before Attach has named an application, so focus
        // can change with nobody to tell.
        if (host != nullptr && host->attached_ != nullptr) host->attached_->SetFocus(focused == GLFW_TRUE);
    }
    static void FramebufferSize(GLFWwindow*, int width, int height) {
        // A minimized window can report 0 x 0; the last real size is kept instead.
        if (width > 0 && height > 0) Screen::SetSize(width, height);
    }
};

// Scales by the ratio of framebuffer to window, then flips y. With a 540 x 960 window on a 1080 x
// 1920 framebuffer, (100, 200) becomes (200, 1920 - 400) = (200, 1520). An empty window size falls
// back to a scale of 1, which avoids dividing by zero.
Vector2 WindowHost::ToEnginePosition(double x, double y, Vector2Int windowSize, Vector2Int framebufferSize) {
    const double sx = windowSize.x > 0 ? static_cast<double>(framebufferSize.x) / windowSize.x : 1.0;
    const double sy = windowSize.y > 0 ? static_cast<double>(framebufferSize.y) / windowSize.y : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(framebufferSize.y - y * sy)};
}

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options) {
    // GLFW accepts this before glfwInit, so errors during the start are logged as well.
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        Log::Error("[Window]: cannot start GLFW (no display?)");
        return nullptr;
    }
    // Counted just before the host is created: from here on each return, failed or not, is matched
    // by the host's destructor.
    ++g_glfwUsers;
    std::unique_ptr<WindowHost> host(new WindowHost());
    // Resets all hints first, so both attempts below ask for the same window and differ only in
    // the API that creates the context.
    const auto hints = [&](int creationApi) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
        glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);  // the renderer draws into its own target
        // On a high-dpi screen the window grows with the monitor's scale and the framebuffer
        // gets every pixel, so the game stays sharp.
        glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    };
    // The size and place the player left the window at, unless the host asked for a size.
    std::optional<WindowState> saved;
    if (!options.stateFile.empty()) saved = LoadWindowState(options.stateFile);
    // Set even if no window opens: SaveState does nothing while window_ is null, so a failed Open
    // does not touch the saved state.
    host->stateFile_ = options.stateFile;
    const int width = saved ? saved->width : options.width;
    const int height = saved ? saved->height : options.height;
    hints(GLFW_NATIVE_CONTEXT_API);
    glfwSetErrorCallback(nullptr);  // the first try may fail where GLX has no ES contexts
    host->window_ = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    glfwSetErrorCallback(OnGlfwError);
    if (host->window_ == nullptr) {
        hints(GLFW_EGL_CONTEXT_API);
        host->window_ = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    }
    if (host->window_ == nullptr) {
        Log::Error("[Window]: cannot open a window with an OpenGL ES 3.0 context");
        return nullptr;  // the destructor ends GLFW
    }
    glfwSetWindowUserPointer(host->window_, host.get());
    glfwMakeContextCurrent(host->window_);
    // The swap interval belongs to the current context, so this has to follow
    // glfwMakeContextCurrent.
    glfwSwapInterval(options.vsync ? 1 : 0);
    host->installRenderer_ = options.installRenderer;
    host->InstallCallbacks();
    if (saved) {
        // Placed before going fullscreen, because ToggleFullscreen records the place it finds as
        // the one to return to.
        glfwSetWindowPos(host->window_, saved->x, saved->y);
        if (saved->fullscreen) host->ToggleFullscreen();
    }
    return host;
}

void WindowHost::ToggleFullscreen() {
    // Null while the window is in windowed mode; a monitor means fullscreen, and windowed_ then
    // holds the place recorded on the way in.
    GLFWmonitor* monitor = glfwGetWindowMonitor(window_);
    if (monitor != nullptr) {
        glfwSetWindowMonitor(window_, nullptr, windowed_.x, windowed_.y, windowed_.width, windowed_.height,
                             GLFW_DONT_CARE);
        return;
    }
    monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    // Without a monitor or video mode the window stays as it is and windowed_ keeps its content.
    if (mode == nullptr) return;
    // Read before the switch: afterwards GLFW would report the fullscreen size and place.
    glfwGetWindowPos(window_, &windowed_.x, &windowed_.y);
    glfwGetWindowSize(window_, &windowed_.width, &windowed_.height);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

void WindowHost::SaveState() {
    if (stateFile_.empty() || window_ == nullptr) return;
    // While fullscreen the live size is the monitor's, so the remembered windowed place is saved
    // together with the flag; otherwise the live values replace it below.
    WindowState state = windowed_;
    state.fullscreen = glfwGetWindowMonitor(window_) != nullptr;
    if (!state.fullscreen) {
        glfwGetWindowPos(window_, &state.x, &state.y);
        glfwGetWindowSize(window_, &state.width, &state.height);
    }
    // Too small a size is not saved, so the state file keeps what it had.
    if (state.width >= kWindowStateMinSize && state.height >= kWindowStateMinSize)
        SaveWindowState(stateFile_, state);
}

void WindowHost::PollGamepad() {
    // The first pad GLFW knows a mapping for; one plugged in mid-game is picked up at the next poll.
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
        GLFWgamepadstate pad;
        if (!glfwJoystickIsGamepad(id) || !glfwGetGamepadState(id, &pad)) continue;
        // GLFW's stick axis grows downward; the minus makes up positive.
        Input::SetGamepad(true, {pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]});
        const std::pair<int, KeyCode> buttons[] = {{GLFW_GAMEPAD_BUTTON_A, KeyCode::GamepadSouth},
                                                   {GLFW_GAMEPAD_BUTTON_B, KeyCode::GamepadEast},
                                                   {GLFW_GAMEPAD_BUTTON_START, KeyCode::GamepadStart}};
        for (const auto& [button, code] : buttons) {
            const bool down = pad.buttons[button] == GLFW_PRESS;
            // The index counts from GamepadSouth, so the three gamepad codes must stay within
            // three consecutive KeyCode values, the size of padButtons_.
            bool& was = padButtons_[static_cast<int>(code) - static_cast<int>(KeyCode::GamepadSouth)];
            // Only changes are queued: a button held over many frames gives one press and later
            // one release.
            if (down != was) Input::QueueKey(code, down);
            was = down;
        }
        return;
    }
    // Reached when no usable pad is left. Buttons held at the time are released here, or they
    // would stay down after the pad is unplugged.
    Input::SetGamepad(false, {0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        if (padButtons_[i])
            Input::QueueKey(static_cast<KeyCode>(static_cast<int>(KeyCode::GamepadSouth) + i), false);
        padButtons_[i] = false;
    }
}

WindowHost::~WindowHost() {
    // Needs the window still alive to read its size and place, so it comes before the destruction.
    SaveState();
    if (window_ != nullptr) {
        // Callbacks that fire during the destruction then find no host and return.
        glfwSetWindowUserPointer(window_, nullptr);
        glfwDestroyWindow(window_);
    }
    if (--g_glfwUsers == 0) glfwTerminate();
}

void WindowHost::InstallCallbacks() {
    glfwSetMouseButtonCallback(window_, &WindowCallbacks::MouseButton);
    glfwSetCursorPosCallback(window_, &WindowCallbacks::CursorMove);
    glfwSetKeyCallback(window_, &WindowCallbacks::Key);
    glfwSetCharCallback(window_, &WindowCallbacks::Char);
    glfwSetWindowFocusCallback(window_, &WindowCallbacks::Focus);
    glfwSetFramebufferSizeCallback(window_, &WindowCallbacks::FramebufferSize);
}

bool WindowHost::MakeCurrent() {
    if (glfwGetCurrentContext() != window_) glfwMakeContextCurrent(window_);
    return window_ != nullptr;
}

Vector2Int WindowHost::framebufferSize() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return {w, h};
}

void WindowHost::Present() {
    glfwSwapBuffers(window_);
}

void WindowHost::ReportScreen() {
    const Vector2Int size = framebufferSize();
    if (size.x > 0 && size.y > 0) Screen::SetSize(size.x, size.y);
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
            // An unknown rate of 0 is not reported; WaitForNextFrame has its own fallback for
            // that.
            if (mode->refreshRate > 0) Screen::SetRefreshRate(mode->refreshRate);
            int mmWidth = 0, mmHeight = 0;
            glfwGetMonitorPhysicalSize(monitor, &mmWidth, &mmHeight);
            // Pixels divided by inches: 1920 pixels over 508 mm is 1920 / 20 = 96 dpi. A width of
            // 0 means that the monitor does not tell, and the dpi stays as it was.
            if (mmWidth > 0)
                Screen::SetDpi(static_cast<float>(mode->width) / (static_cast<float>(mmWidth) / 25.4f));
        }
    }
    Screen::SetSafeArea({0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)});
}

// Starts afresh for `app`: quitDone_ is cleared so that Run will quit this application too, its
// world is current before the installer runs, and the frame clock restarts so that time spent
// before does not count as delay.
void WindowHost::Attach(Application& app) {
    attached_ = &app;
    quitDone_ = false;
    ReportScreen();
    app.world().MakeCurrent();
    if (installRenderer_) installRenderer_(app.world(), *this);
    nextFrameAt_ = glfwGetTime();
}

void WindowHost::RequestClose() {
    // Only sets a flag; the loop ends when RunFrame next checks closing().
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

bool WindowHost::closing() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}

void WindowHost::WaitForNextFrame() {
    int fps = Platform::targetFrameRate();
    // Without a target rate the reported refresh rate counts, and without that, 60.
    if (fps <= 0) fps = Screen::refreshRate() > 0 ? Screen::refreshRate() : 60;
    const double period = 1.0 / static_cast<double>(fps);
    // Advances from the last due time, not from now, so a sleep that ran a little long is made up
    // by a shorter one next time.
    nextFrameAt_ += period;
    const double now = glfwGetTime();
    // At 50 fps the period is 0.02 s. Due at 10.00 and now 10.05, the due time moves to 10.05; at
    // 10.01 it stays, and the next frame is due at 10.02.
    if (nextFrameAt_ < now - period) nextFrameAt_ = now;  // fell behind: do not rush to catch up
    if (nextFrameAt_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
}

bool WindowHost::RunFrame(Application& app) {
    if (attached_ != &app) Attach(app);
    // Polled before the check, so a click on the close button ends the run without another frame.
    // The gamepad follows before StepFrame, so that its input is queued before the frame runs.
    glfwPollEvents();
    if (closing()) return false;
    PollGamepad();
    app.StepFrame();
    WaitForNextFrame();
    return true;
}

int WindowHost::Run(Application& app, int maxFrames) {
    // Counts only frames that ran. The limit is tested first, so no events are polled once it is
    // reached.
    int frames = 0;
    while ((maxFrames <= 0 || frames < maxFrames) && RunFrame(app)) ++frames;
    // Keeps Quit to one call per attachment, even if Run is called again for the same application.
    if (!quitDone_) {
        quitDone_ = true;
        app.Quit();
    }
    return frames;
}

}  // namespace engine
