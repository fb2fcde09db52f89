// Keyboard and gamepad for desktop players, on top of the touch controls. WASD or the arrow keys
// and a pad's left stick steer through the touch stick, as a finger would (diagonals normalised,
// the stick's dead zone applies, released keys stop); the last device used wins, so a finger, the
// keys and a pad never fight. Enter (or the pad's A outside a match) presses the shown page's main
// button, Escape (or B) backs out: HOME on a result page, closing the store, the pause panel
// during a match (Start opens it too). Every press goes through UIController::PressButton, so a
// button that is not yet shown refuses a key exactly as it refuses a tap. The start ring's hint
// names the controls of the device last used.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Text;
}

namespace Korvane {
class FloatingJoystick;
}

class DesktopControls : public engine::Behaviour {
public:
    enum class Device { Touch, Keys, Pad };

    // Scene wiring.
    Korvane::FloatingJoystick* stick = nullptr;
    engine::Ref<engine::Text> hint;  // goes with the start ring's hint at the first run

    // The window build without automation pauses a running match when the window loses focus;
    // headless and scripted runs never pause by themselves. Reset with every new world.
    static void SetPauseOnFocusLoss(bool pause);
    static bool PauseOnFocusLoss();

    // The deflection the held steering keys ask for: each axis -1, 0 or 1, at most length 1.
    static engine::Vector2 KeyDeflection();
    static const char* HintFor(Device device);

    Device lastDevice() const { return last_; }

    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void Shortcuts();
    void Steer();
    void ShowHint();

    Device last_ = Device::Touch;
    Device hintShown_ = Device::Touch;
    bool holding_ = false;  // the stick is held by the keys or the pad, not by a finger or the port
    bool padWasActive_ = false;
    bool fieldWasFocused_ = false;  // a text field took this frame's Enter before we saw it
};
