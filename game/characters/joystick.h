// The on-screen stick the player steers with. It turns pointer events over its input rectangle into
// a two-axis input: (0, 0) at rest or inside the dead zone, never longer than 1. The knob follows
// the drag up to handleRange times the base's radius. Automation and tests may hold the stick at a
// deflection with SetSimulatedInput, as a finger would, until it is cleared. The finger that went down
// first owns the stick until it lifts: other fingers' presses, drags and releases leave it alone.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

enum class AxisOptions : int { Both = 0, Horizontal = 1, Vertical = 2 };

namespace Korvane {

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
public:
    // Authored.
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    bool snapX = false;
    bool snapY = false;
    engine::Image* backgroundImage = nullptr;
    engine::Image* handleImage = nullptr;
    // The canvas in use; when the scene sets none, the canvas above the stick is taken at start.
    engine::Canvas* canvas = nullptr;

    // (x, y, 0): what the player reads.
    engine::Vector3 Input() const { return {input.x, input.y, 0.0f}; }
    // The same laid on the ground plane: (x, 0, y).
    engine::Vector3 FormatInput() const { return {input.x, 0.0f, input.y}; }
    float Horizontal() const;
    float Vertical() const;
    engine::Vector2 Direction() const { return {Horizontal(), Vertical()}; }

    float HandleRange() const { return handleRange; }
    void SetHandleRange(float value);
    float DeadZone() const { return deadZone; }
    void SetDeadZone(float value);
    bool SnapX() const { return snapX; }
    void SetSnapX(bool value) { snapX = value; }
    bool SnapY() const { return snapY; }
    void SetSnapY(bool value) { snapY = value; }

    // Holds the stick at `deflection` (each axis -1..1, y up) as a finger would, through the dead
    // zone and the length limit, until cleared; (0, 0) clears it. Pointer events wait meanwhile.
    void SetSimulatedInput(const engine::Vector2& deflection);
    void ClearSimulatedInput();
    bool IsSimulated() const { return simulated_; }

    void OnDrag(engine::PointerEventData& eventData) override;
    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDisable() override { ownerPointer_ = kNoPointer; }
    virtual void ResetInput();

protected:
    static constexpr int kNoPointer = -1;
    // Makes the pointer the stick's owner when none is; false when another pointer owns it.
    bool ClaimPointer(const engine::PointerEventData& eventData);
    bool OwnedBy(const engine::PointerEventData& eventData) const {
        return ownerPointer_ == eventData.pointerId;
    }
    // Ends the owner's hold; false (nothing changes) for any other pointer.
    bool ReleasePointer(const engine::PointerEventData& eventData);

    virtual void HandleInput(float magnitude, const engine::Vector2& normalised,
                             const engine::Vector2& radius, const engine::Camera* cam);
    // The angle rule of the snapped read-outs.
    float SnapFloat(float value, AxisOptions snapAxis) const;
    // Moves the knob to show `input`.
    void PlaceHandle(const engine::Vector2& radius);

    engine::RectTransform* background = nullptr;
    engine::RectTransform* handle = nullptr;
    engine::RectTransform* baseRect = nullptr;
    engine::Camera* cam = nullptr;
    engine::Vector2 input{0.0f, 0.0f};
    bool simulated_ = false;
    int ownerPointer_ = kNoPointer;
};

}  // namespace Korvane
