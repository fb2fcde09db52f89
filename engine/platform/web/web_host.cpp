/*
 * Runs the engine inside a browser page. Open() makes the WebGL 2 context, Attach() ties an
 * application to it and registers the event callbacks, and RunOnAnimationFrames() lets the browser
 * drive the frames. Events become Input queue entries, with positions scaled by the canvas sizes
 * that FitCanvas() refreshes before each frame. Saved files take a separate path: MountStorage()
 * fills an in-memory folder from IndexedDB and reports later through a callback, and SyncStorage()
 * copies changes back.
 */
#include "engine/platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

// Lasting storage in JavaScript: IndexedDB under the in-memory file system. One copy runs at a time;
// a request made meanwhile is remembered and runs when the copy in flight ends.
// clang-format off
EM_JS(void, tt_storage_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    const state = {path : path, kept : false, busy : false, again : false, warned : false, idle : []};
    Module["ttStorage"] = state;
    try {
        // The mount needs an existing folder to attach to.
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
        // True copies from IndexedDB into memory. This is asynchronous, so the files appear only
        // by the time the callback runs. Until then kept stays false and tt_storage_sync does
        // nothing, which stops a still empty folder from replacing the saved one.
        FS.syncfs(true, function(err) {
            state.kept = !err;
            _tt_web_storage_loaded(state.kept ? 1 : 0);
        });
    } catch (e) {
        // A mount that throws must answer too, or the caller waiting for its ready callback would
        // never go on.
        _tt_web_storage_loaded(0);
    }
});

// Copies memory to IndexedDB. However many requests arrive during a copy, they set one flag: three
// calls in that time lead to a single further copy, which starts after the last of them and so
// includes its changes.
EM_JS(void, tt_storage_sync, (), {
    const state = Module["ttStorage"];
    if (!state || !state.kept) return;
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    const done = function(error) {
        // The parameter is called error because err here is Emscripten's own print function, which
        // a parameter of that name would hide. The warning appears once per mount, however many
        // copies fail.
        if (error && !state.warned) {
            state.warned = true;
            err("warning: [Storage]: the browser did not keep the saved files: " + error);
        }
        // busy stays true across the follow-up copy, so a request made during it is remembered in
        // the same way.
        if (state.again) {
            state.again = false;
            FS.syncfs(false, done);
        } else {
            state.busy = false;
            // Reached only when no copy is running or pending. splice(0) empties the list before
            // the first call, so each waiter is called once.
            for (const resolve of state.idle.splice(0)) resolve();
        }
    };
    FS.syncfs(false, done);
});

// HEAPF64 is indexed in 8-byte units, hence the byte addresses shifted right by 3. A selector that
// matches nothing gives offset 0, 0.
EM_JS(void, tt_canvas_offset, (const char* selector, double* left, double* top), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const rect = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
});

// The safe-area insets the page exposes as CSS variables (--safe-top, ...), in CSS pixels.
EM_JS(void, tt_safe_insets, (double* out), {
    const style = getComputedStyle(document.documentElement);
    const names = [ "--safe-left", "--safe-top", "--safe-right", "--safe-bottom" ];
    for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = parseFloat(style.getPropertyValue(names[i])) || 0;
});
// clang-format on

namespace engine {

namespace {
// Waits here between MountStorage() and tt_web_storage_loaded(); there is room for one, so a
// second mount replaces a callback still pending.
std::function<void(bool)> g_storageReady;
bool g_storageKept = false;

KeyCode MapKey(const char* key) {
    struct Name {
        const char* name;
        KeyCode code;
    };
    static constexpr Name kNames[] = {
        {" ", KeyCode::Space},
        {"Enter", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},
        {"Home", KeyCode::Home},
        {"End", KeyCode::End},
        {"Tab", KeyCode::Tab},
    };
    for (const Name& n : kNames)
        if (std::strcmp(key, n.name) == 0) return n.code;
    return KeyCode::None;
}

// One printable character: a key name of a single UTF-8 code point.
bool IsTypedCharacter(const char* key) {
    // Unsigned, because plain char may be signed and bytes from 0x80 up would then compare as
    // negative. An empty name has lead 0 and is turned down by the next line.
    const auto lead = static_cast<unsigned char>(key[0]);
    if (lead < 0x20 || lead == 0x7F) return false;
    // The lead byte tells how long a single character would be. "é" starts with 0xC3, so 2 bytes
    // are expected and found; "Enter" starts with an ASCII letter, so 1 is expected but 5 are
    // found, and it is no text.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::strlen(key) == length;
}

WebHost* HostOf(void* userData) {
    return static_cast<WebHost*>(userData);
}
}  // namespace

}  // namespace engine

// Called from the JavaScript above: C linkage fixes the name and EMSCRIPTEN_KEEPALIVE keeps the
// linker from dropping a function no C++ code calls. The flag is set before the callback runs, so
// the callback can already use SyncStorage().
extern "C" EMSCRIPTEN_KEEPALIVE void tt_web_storage_loaded(int kept) {
    engine::g_storageKept = kept != 0;
    if (!engine::g_storageKept)
        engine::Log::Warning(
            "[Storage]: this browser keeps no saved files (IndexedDB refused); progress lasts until the page "
            "closes");
    // Moved into a local first, so the callback may mount again without replacing the function
    // object that is running.
    if (auto ready = std::move(engine::g_storageReady)) ready(engine::g_storageKept);
}

namespace engine {

struct WebCallbacks {
    static Vector2 TouchPosition(WebHost& host, const EmscriptenTouchPoint& t) {
        return WebHost::ToEnginePosition(static_cast<double>(t.targetX), static_cast<double>(t.targetY),
                                         host.cssSize_, host.size_);
    }

    // Serves all four touch events. Browser identifiers can be any number, so each finger gets a
    // slot while it is down, and slot + 1 is its pointer number; 0 belongs to the mouse. Fingers 7
    // and 9 become pointers 1 and 2; once 7 lifts, the next new finger is pointer 1 again.
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* event, void* userData) {
        WebHost& host = *HostOf(userData);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& t = event->touches[i];
            // The list also holds fingers that merely rest on the screen; only those this event is
            // about may be queued.
            if (!t.isChanged) continue;
            const long id = static_cast<long>(t.identifier);
            int slot = -1;
            for (int s = 0; s < WebHost::kMaxTouches; ++s)
                if (host.touchDown_[s] && host.touchIds_[s] == id) slot = s;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                // A finger that already has a slot gets no second Down.
                if (slot >= 0) continue;
                for (int s = 0; s < WebHost::kMaxTouches && slot < 0; ++s)
                    if (!host.touchDown_[s]) slot = s;
                if (slot < 0) continue;  // more fingers than a phone reports: ignore the extra one
                host.touchDown_[slot] = true;
                host.touchIds_[slot] = id;
                Input::QueuePointer(PointerPhase::Down, slot + 1, TouchPosition(host, t));
            } else if (slot >= 0 && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                Input::QueuePointer(PointerPhase::Move, slot + 1, TouchPosition(host, t));
            } else if (slot >= 0) {  // end or cancel
                // A cancelled touch ends as an Up like a lifted one, so its slot is freed and the
                // pointer does not stay pressed.
                host.touchDown_[slot] = false;
                Input::QueuePointer(PointerPhase::Up, slot + 1, TouchPosition(host, t));
            }
        }
        return EM_TRUE;  // no emulated mouse events, no scrolling or zooming of the page
    }

    // clientX and clientY count from the corner of the page's viewport, and move and release are
    // heard on the window, so the canvas offset is taken off. Touch points need no such step,
    // since targetX and targetY are already relative to the canvas.
    static Vector2 MousePosition(WebHost& host, const EmscriptenMouseEvent* event) {
        double left = 0.0, top = 0.0;
        tt_canvas_offset(host.canvas_.c_str(), &left, &top);
        return WebHost::ToEnginePosition(event->clientX - left, event->clientY - top, host.cssSize_,
                                         host.size_);
    }

    static EM_BOOL MouseDown(int, const EmscriptenMouseEvent* event, void* userData) {
        WebHost& host = *HostOf(userData);
        if (event->button != 0 || host.mouseHeld_) return EM_FALSE;
        host.mouseHeld_ = true;
        Input::QueuePointer(PointerPhase::Down, 0, MousePosition(host, event));
        return EM_TRUE;
    }
    static EM_BOOL MouseMove(int, const EmscriptenMouseEvent* event, void* userData) {
        WebHost& host = *HostOf(userData);
        // Only drags are reported; hovering queues nothing.
        if (!host.mouseHeld_) return EM_FALSE;
        Input::QueuePointer(PointerPhase::Move, 0, MousePosition(host, event));
        return EM_FALSE;
    }
    static EM_BOOL MouseUp(int, const EmscriptenMouseEvent* event, void* userData) {
        WebHost& host = *HostOf(userData);
        if (event->button != 0 || !host.mouseHeld_) return EM_FALSE;
        host.mouseHeld_ = false;
        Input::QueuePointer(PointerPhase::Up, 0, MousePosition(host, event));
        return EM_FALSE;
    }

    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* event, void*) {
        if (event->ctrlKey || event->metaKey || event->altKey) return EM_FALSE;  // the browser's shortcuts
        const KeyCode code = MapKey(event->key);
        const bool typed = IsTypedCharacter(event->key);
        if (code == KeyCode::None && !typed) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            if (code != KeyCode::None) {
                // The release before the press makes each repeat look like a new key press to
                // Input.
                if (event->repeat) Input::QueueKey(code, false);  // a held editing key repeats as presses
                Input::QueueKey(code, true);
            }
            // Space is both a key and a character, so it queues a key press and a text entry.
            if (typed) Input::QueueText(event->key);
        } else if (code != KeyCode::None) {
            Input::QueueKey(code, false);
        }
        // Consuming the event stops the browser's own reaction, such as Tab moving the focus or
        // Space scrolling the page.
        return EM_TRUE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
        WebHost& host = *HostOf(userData);
        // Focus goes first, so that what is saved on losing it is already in the in-memory folder
        // when the copy below starts.
        if (host.attached_ != nullptr) host.attached_->SetFocus(!event->hidden);
        if (event->hidden) WebHost::SyncStorage();
        return EM_FALSE;
    }

    static void Frame(void* userData) {
        WebHost& host = *HostOf(userData);
        if (!host.frame_) return;
        // No resize event is registered; checking here before every frame is how a resized canvas
        // or a changed zoom is noticed.
        host.FitCanvas();
        host.frame_();
    }
};

// Turns CSS pixels counted down from the top left into buffer pixels counted up from the bottom
// left. With a 400x800 canvas and an 800x1600 buffer, (100, 200) becomes (200, 1600 - 400) = (200,
// 1200). A canvas size of zero falls back to scale 1 instead of dividing by it.
Vector2 WebHost::ToEnginePosition(double x, double y, Vector2 cssSize, Vector2Int bufferSize) {
    const double sx = cssSize.x > 0.0f ? static_cast<double>(bufferSize.x) / cssSize.x : 1.0;
    const double sy = cssSize.y > 0.0f ? static_cast<double>(bufferSize.y) / cssSize.y : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(bufferSize.y - y * sy)};
}

std::unique_ptr<WebHost> WebHost::Open(WebOptions options) {
    const std::string canvasSelector = options.canvas;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;  // the renderer draws into its own target
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The canvas content is not kept once it has been shown, so a frame cannot build on the pixels
    // of the one before.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    // Valid handles are positive; zero or a negative value is an error code.
    if (context <= 0) {
        Log::Error("[Web]: this browser offers no WebGL 2 context on " + canvasSelector + " (error " +
                   std::to_string(static_cast<long>(context)) + ")");
        return nullptr;
    }
    std::unique_ptr<WebHost> host(new WebHost());
    host->canvas_ = canvasSelector;
    host->installRenderer_ = std::move(options.installRenderer);
    host->context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    host->FitCanvas();
    return host;
}

// The browser holds this object's address in the loop and in the callbacks, so both go before the
// object does. Whatever InstallCallbacks() registers needs its counterpart here, on the same
// target.
WebHost::~WebHost() {
    StopAnimationFrames();
    const char* target = canvas_.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    if (context_ > 0)
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

// The callback is stored before mounting because a failed mount answers within the call itself.
// Files in the folder must not be read before ready has run; its argument tells whether they will
// last.
void WebHost::MountStorage(const std::string& folder, std::function<void(bool)> ready) {
    g_storageReady = std::move(ready);
    Platform::SetDataPath(folder);
    Platform::SetDataSavedListener([] { SyncStorage(); });
    tt_storage_mount(folder.c_str());
}

void WebHost::SyncStorage() {
    if (g_storageKept) tt_storage_sync();
}

// Presses are heard on the canvas, but mouse moves and releases on the window, so a drag that
// leaves the canvas still continues and ends.
void WebHost::InstallCallbacks() {
    const char* target = canvas_.c_str();
    emscripten_set_touchstart_callback(target, this, EM_FALSE, &WebCallbacks::Touch);
    emscripten_set_touchmove_callback(target, this, EM_FALSE, &WebCallbacks::Touch);
    emscripten_set_touchend_callback(target, this, EM_FALSE, &WebCallbacks::Touch);
    emscripten_set_touchcancel_callback(target, this, EM_FALSE, &WebCallbacks::Touch);
    emscripten_set_mousedown_callback(target, this, EM_FALSE, &WebCallbacks::MouseDown);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                      &WebCallbacks::MouseMove);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebCallbacks::MouseUp);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebCallbacks::Key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebCallbacks::Key);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebCallbacks::Visibility);
}

void WebHost::FitCanvas() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    if (cssWidth < 1.0 || cssHeight < 1.0) return;  // not laid out yet
    const Vector2Int size{static_cast<int>(std::lround(cssWidth * ratio)),
                          static_cast<int>(std::lround(cssHeight * ratio))};
    // The ratio is compared as the float it is stored as. A double such as 1.1 differs from its
    // own float, and would otherwise count as a change on every frame.
    const bool changed = size != size_ || static_cast<float>(ratio) != pixelRatio_;
    // Updated even when the buffer size stays the same, since rounding can hide a small change of
    // layout that pointer positions still depend on.
    cssSize_ = {static_cast<float>(cssWidth), static_cast<float>(cssHeight)};
    pixelRatio_ = static_cast<float>(ratio);
    // Setting the size of a canvas clears it, even to the same values, so it is done only on a
    // real change.
    if (!changed) return;
    size_ = size;
    emscripten_set_canvas_element_size(canvas_.c_str(), size.x, size.y);
    Screen::SetSize(size.x, size.y);
    // CSS defines 96 pixels to the inch, so a ratio of 2 gives 192.
    Screen::SetDpi(96.0f * pixelRatio_);
    double insets[4] = {};
    tt_safe_insets(insets);
    const float left = static_cast<float>(insets[0] * ratio), top = static_cast<float>(insets[1] * ratio);
    const float right = static_cast<float>(insets[2] * ratio), bottom = static_cast<float>(insets[3] * ratio);
    // The area's y counts from the bottom, so the bottom inset is its origin. For an 800x1600
    // buffer at ratio 2 with insets of 20 at the top and 10 at the bottom, the area is {0, 20,
    // 800, 1540}.
    Screen::SetSafeArea(
        {left, bottom, static_cast<float>(size.x) - left - right, static_cast<float>(size.y) - top - bottom});
}

// The application is kept as a plain pointer that the visibility callback uses, so it must outlive
// the callbacks. Its world is made current before the renderer is installed, and events are let in
// last, when both are in place.
void WebHost::Attach(Application& app) {
    attached_ = &app;
    Platform::SetPlatform(RuntimePlatform::WebGL);
    FitCanvas();
    // FitCanvas() skips Screen when nothing changed since Open(), so the size is passed on here in
    // any case.
    Screen::SetSize(size_.x, size_.y);
    Screen::SetRefreshRate(60);
    app.world().MakeCurrent();
    if (installRenderer_) installRenderer_(app.world(), *this);
    InstallCallbacks();
}

void WebHost::RunOnAnimationFrames(std::function<void()> frame) {
    // Emscripten runs one main loop at a time, so the old one must be cancelled before another is
    // set.
    StopAnimationFrames();
    frame_ = std::move(frame);
    // 0 frames per second: the browser's requestAnimationFrame paces the loop.
    emscripten_set_main_loop_arg(&WebCallbacks::Frame, this, 0, EM_FALSE);
}

void WebHost::StopAnimationFrames() {
    // A set frame_ doubles as the sign that a loop is running, which makes a repeated stop
    // harmless.
    if (!frame_) return;
    frame_ = nullptr;
    emscripten_cancel_main_loop();
}

// On false nothing may be drawn: drawing is switched off or there is no context. The context is
// switched only when another one is current.
bool WebHost::MakeCurrent() {
    if (!drawing_ || context_ <= 0) return false;
    if (emscripten_webgl_get_current_context() != static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_))
        emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
    return true;
}

}  // namespace engine
