/*
 * Turns the raw input that hosts queue into a snapshot that holds for one frame, and answers the
 * game's queries from it. The Queue functions and SetGamepad write only pending fields; BeginFrame
 * moves those into the fields the getters read. Input queued after that step therefore shows up at
 * the next BeginFrame. Both sides reach the same InputState through the current world.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void InputState::BeginFrame() {
    // The swap leaves the previous frame's events in the pending list, so without the clear they
    // would be delivered again.
    framePointers.swap(pendingPointers);
    pendingPointers.clear();
    frameText.swap(pendingText);
    pendingText.clear();
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) keyDown[i] = keyUp[i] = false;
    for (const auto& [key, down] : pendingKeys) {
        const int k = static_cast<int>(key);
        if (down) {
            // Only a change from not held counts, so a repeated down raises no second keyDown. A
            // press and release queued together set both keyDown and keyUp and leave keyHeld
            // false.
            if (!keyHeld[k]) keyDown[k] = true;
            keyHeld[k] = true;
        } else {
            if (keyHeld[k]) keyUp[k] = true;
            keyHeld[k] = false;
        }
    }
    frameKeys.swap(pendingKeys);
    pendingKeys.clear();
    padConnected = pendingPadConnected;
    padStick = pendingPadConnected ? pendingPadStick : Vector2{0.0f};
    mouseDown = mouseUp = false;
    for (const PointerEvent& e : framePointers) {
        // Other pointers don't move the mouse, but their events stay in framePointers for readers.
        if (e.pointerId != 0) continue;
        mousePosition = e.position;
        if (e.phase == PointerPhase::Down) {
            mouseDown = !mouseHeld;
            mouseHeld = true;
        } else if (e.phase == PointerPhase::Up) {
            mouseUp = mouseHeld;
            mouseHeld = false;
        }
    }
}

namespace Input {
namespace {
InputState& State() {
    return InputSystem::Of(World::Current()).state;
}
bool Valid(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}
}  // namespace

bool GetKeyDown(KeyCode key) {
    return Valid(key) && State().keyDown[static_cast<int>(key)];
}
bool AnyKeyDown(KeyCode first, KeyCode end) {
    const InputState& state = State();
    // Clamping both ends keeps the index inside keyDown; an empty or reversed range gives false.
    const int from = std::max(static_cast<int>(first), static_cast<int>(KeyCode::None) + 1);
    const int to = std::min(static_cast<int>(end), static_cast<int>(KeyCode::Count));
    for (int k = from; k < to; ++k)
        if (state.keyDown[k]) return true;
    return false;
}
bool GetKey(KeyCode key) {
    return Valid(key) && State().keyHeld[static_cast<int>(key)];
}
bool GetKeyUp(KeyCode key) {
    return Valid(key) && State().keyUp[static_cast<int>(key)];
}
const std::vector<PointerEvent>& pointerEvents() {
    return State().framePointers;
}
const std::string& inputString() {
    return State().frameText;
}
Vector2 mousePosition() {
    return State().mousePosition;
}
bool GetMouseButton(int button) {
    return button == 0 && State().mouseHeld;
}
bool GetMouseButtonDown(int button) {
    return button == 0 && State().mouseDown;
}
bool GetMouseButtonUp(int button) {
    return button == 0 && State().mouseUp;
}

bool gamepadConnected() {
    return State().padConnected;
}
Vector2 gamepadStick() {
    return State().padStick;
}

void QueuePointer(PointerPhase phase, int pointerId, Vector2 position) {
    State().pendingPointers.push_back({phase, pointerId, position});
}
void QueueKey(KeyCode key, bool down) {
    // BeginFrame indexes its arrays with queued keys unchecked, so None and out-of-range values
    // must be dropped here.
    if (Valid(key)) State().pendingKeys.emplace_back(key, down);
}
void QueueText(std::string_view utf8) {
    State().pendingText.append(utf8);
}
void SetGamepad(bool connected, Vector2 leftStick) {
    // Overwrites instead of queuing: the last call before BeginFrame wins and stays in force until
    // the next call.
    State().pendingPadConnected = connected;
    State().pendingPadStick = leftStick;
}
}  // namespace Input

}  // namespace engine
