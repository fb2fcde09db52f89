// Keeps the names over the characters' heads readable. Each frame, after the camera has moved:
//   - while a full-screen page (a result page, the store) is open, every label is hidden at once,
//     so none shows through the page's see-through parts;
//   - the player's own name always shows; opponents' names fade out with distance from the player;
//   - at most kMaxOpponentLabels opponents are named at a time, nearest first, and a name whose
//     plate would overlap one already placed on screen is left out, so the crowd at the start
//     ring does not pile its names into one unreadable block;
//   - nor is one shown over the page's controls (the counters, the caption, the menu's buttons
//     and field: each page's LabelKeepOut).
// Labels fade in and out over a fifth of a second instead of popping. The plates, the depth test
// against the floors and the look are the labels' own settings (the character template).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

namespace engine {
class Graphic;
class TextLabel3D;
}  // namespace engine

class NameLabels : public engine::Behaviour {
public:
    static constexpr int kMaxOpponentLabels = 4;
    // Opponents' names are fully shown within kFadeStart of the player and gone beyond kFadeEnd.
    static constexpr float kFadeStart = 5.0f;
    static constexpr float kFadeEnd = 12.0f;
    // Opacity change per second of real time.
    static constexpr float kFadeSpeed = 5.0f;

    // Target opacity of an opponent's name at that distance from the player.
    static float DistanceFade(float distance);

    void LateUpdate() override;

private:
    struct ScreenBox {
        float x0, y0, x1, y1;
    };
    // What the plates of one frame are projected with: the camera's screen projection and its axes.
    struct View {
        engine::Camera::ScreenPoints toScreen;
        engine::Vector3 right{1.0f, 0.0f, 0.0f};
        engine::Vector3 up{0.0f, 1.0f, 0.0f};
    };
    static View ViewOf(const engine::Camera& camera);
    // The label's plate on screen, from its text width and the camera; false when behind the camera.
    static bool PlateOnScreen(const engine::TextLabel3D& label, const View& view, ScreenBox& box);
    static void FadeTowards(engine::TextLabel3D& label, float target, float step);
    // The screen box of a drawn control, among the boxes names must not overlap.
    void KeepOff(const engine::Graphic* control);
    void AddPageControls();

    std::vector<std::pair<float, engine::TextLabel3D*>> opponents_;
    std::vector<ScreenBox> placed_;
};
