// Input of the running world: pointer events with ids (the mouse is pointer 0), keys and typed
// text. Hosts queue raw input at any time; the world's input subsystem (made on first use) makes it
// "this frame's" input in the frame's input phase, just before Update. Screen positions are pixels with the
// origin at the bottom-left corner and y up, like the UI canvas; hosts that get top-left positions flip them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace engine {

enum class KeyCode : std::uint8_t {
    None,
    Space,
    Return,
    Escape,
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    Tab,
    W,
    A,
    S,
    D,
    F11,
    // A gamepad's buttons by position, read like keys: south (A on most pads), east (B), start.
    GamepadSouth,
    GamepadEast,
    GamepadStart,
    Count
};

enum class PointerPhase : std::uint8_t { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    int pointerId;
    Vector2 position;
};

struct InputState {
    std::vector<PointerEvent> pendingPointers, framePointers;
    std::vector<std::pair<KeyCode, bool>> pendingKeys, frameKeys;  // key, down
    bool keyHeld[static_cast<int>(KeyCode::Count)] = {};
    bool keyDown[static_cast<int>(KeyCode::Count)] = {};
    bool keyUp[static_cast<int>(KeyCode::Count)] = {};
    std::string pendingText, frameText;
    Vector2 mousePosition{0.0f};
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    // The first connected gamepad's left stick (-1..1, y up), raw: the reader applies its dead zone.
    bool pendingPadConnected = false, padConnected = false;
    Vector2 pendingPadStick{0.0f}, padStick{0.0f};

    // Makes everything queued since the last call this frame's input.
    void BeginFrame();
};

class InputSystem final : public Subsystem {
public:
    // The input of `world`, created on first use.
    static InputSystem& Of(World& world) { return world.GetOrAddSubsystem<InputSystem>(); }
    void LatchInput() override {
        state.BeginFrame();
        if (observer) observer(state);
    }

    InputState state;
    // Sees each frame's input as it becomes the frame's (a replay recorder writes it down).
    std::function<void(const InputState&)> observer;
};

namespace Input {
bool GetKeyDown(KeyCode key);
// Whether any key from `first` up to, not including, `end` went down this frame.
bool AnyKeyDown(KeyCode first, KeyCode end);
bool GetKey(KeyCode key);
bool GetKeyUp(KeyCode key);
// Pointer events of this frame, in arrival order.
const std::vector<PointerEvent>& pointerEvents();
// Text typed this frame, UTF-8.
const std::string& inputString();
Vector2 mousePosition();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool gamepadConnected();
// The gamepad's left stick this frame, (0, 0) without a pad.
Vector2 gamepadStick();

// Host side.
void QueuePointer(PointerPhase phase, int pointerId, Vector2 position);
void QueueKey(KeyCode key, bool down);
void QueueText(std::string_view utf8);
// The pad's state as last polled; the frame reads the latest one at its input phase.
void SetGamepad(bool connected, Vector2 leftStick);
}  // namespace Input

}  // namespace engine
