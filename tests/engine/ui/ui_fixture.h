// Shared set-up for the UI tests: a headless world with helpers to build canvases and elements
// and to feed pointer input through the frame loop.
#pragma once

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "tests/support/headless_world.h"
#include "tests/support/ui_rect.h"

namespace tt::test {

// Gives UI tests a headless world with quick ways to put a canvas and images in it and to act on
// them with a pointer. Down, MoveTo and Up queue events without running a frame, so a test must
// step the world before it can see their effect; Tap does its own stepping.
class UiFixture : public HeadlessWorld {
protected:
    engine::Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::RectTransform& rt = engine::CreateUIObject(name);
        auto& canvas = rt.gameObject().AddComponent<engine::Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        rt.gameObject().AddComponent<engine::CanvasScaler>();
        // Updates the canvases here instead of leaving it to the next frame.
        engine::Canvas::ForceUpdateCanvases();
        return canvas;
    }

    static engine::Image& MakeImage(const std::string& name, engine::Transform& parent,
                                    engine::Vector2 centre, engine::Vector2 size) {
        return UiRect(name, parent, centre, size).gameObject().AddComponent<engine::Image>();
    }

    void Down(engine::Vector2 p, int id = 0) {
        engine::Input::QueuePointer(engine::PointerPhase::Down, id, p);
    }
    void MoveTo(engine::Vector2 p, int id = 0) {
        engine::Input::QueuePointer(engine::PointerPhase::Move, id, p);
    }
    void Up(engine::Vector2 p, int id = 0) { engine::Input::QueuePointer(engine::PointerPhase::Up, id, p); }
    void Tap(engine::Vector2 p) {
        // Press and release go into separate frames, so one Tap moves the world on by two frames.
        Down(p);
        StepFrame();
        Up(p);
        StepFrame();
    }
};

}  // namespace tt::test
