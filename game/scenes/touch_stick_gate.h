// Shows the touch stick only while a match runs. Between matches (main menu, result pages) the stick
// is neither drawn nor touched and rests (also when the automation holds it), so nothing walks the
// player off the start storey before the match has begun.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Canvas;
}

namespace Korvane {
class FloatingJoystick;
}

class TouchStickGate : public engine::Behaviour {
public:
    // Scene wiring: the stick and the canvas it draws on.
    Korvane::FloatingJoystick* stick = nullptr;
    engine::Canvas* stickCanvas = nullptr;

    void Update() override;

private:
    bool open_ = true;
};
