/*
 * Measures a press or drag from the base's centre in units of its radius, passes it through the
 * dead zone and length limit, and places the knob. Fingers and simulated holds share one input
 * field, and a simulated hold shuts finger drags out. Start finds the rectangles, canvas and
 * camera; without a base and a canvas, drags do nothing. Snapping happens on reading and leaves
 * the input as it is.
 */
#include "game/characters/joystick.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Korvane {

namespace {
engine::Vector2 NormalisedOrZero(const engine::Vector2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.00001f ? v / length : engine::Vector2(0.0f, 0.0f);
}

// Degrees between two vectors; 0 when either is (nearly) zero.
float AngleBetween(const engine::Vector2& from, const engine::Vector2& to) {
    const float denominator = std::sqrt((from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y));
    if (denominator < 1e-15f) return 0.0f;
    float cosine = (from.x * to.x + from.y * to.y) / denominator;
    // Rounding can carry the cosine just past 1 in size, where acos gives NaN.
    cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    return std::acos(cosine) * engine::math::Rad2Deg;
}
}  // namespace

float Joystick::Horizontal() const {
    return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x;
}

float Joystick::Vertical() const {
    return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y;
}

void Joystick::SetHandleRange(float value) {
    handleRange = std::fabs(value);
}

void Joystick::SetDeadZone(float value) {
    deadZone = std::fabs(value);
}

void Joystick::Start() {
    handleRange = std::fabs(handleRange);
    deadZone = std::fabs(deadZone);
    baseRect = engine::RectTransform::Of(&transform());
    if (canvas == nullptr) {
        engine::Canvas* found = engine::Canvas::FindInParents(&transform());
        canvas = found != nullptr ? &found->rootCanvas() : nullptr;
    }
    if (canvas == nullptr) engine::Log::Error("No canvas ref");
    background =
        backgroundImage != nullptr ? engine::RectTransform::Of(&backgroundImage->transform()) : nullptr;
    handle = handleImage != nullptr ? engine::RectTransform::Of(&handleImage->transform()) : nullptr;
    cam = nullptr;
    if (canvas != nullptr && canvas->renderMode() == engine::RenderMode::ScreenSpaceCamera)
        cam = canvas->worldCamera();
    const engine::Vector2 center(0.5f, 0.5f);
    if (background != nullptr) background->SetPivot(center);
    // With anchors and pivot centred, anchored position (0, 0) puts the knob's centre on its
    // parent's centre, which PlaceHandle and ResetInput count on.
    if (handle != nullptr) {
        handle->SetAnchorMin(center);
        handle->SetAnchorMax(center);
        handle->SetPivot(center);
        handle->SetAnchoredPosition({0.0f, 0.0f});
    }
}

bool Joystick::ClaimPointer(const engine::PointerEventData& eventData) {
    // Claiming again with the owning pointer succeeds, which lets a subclass claim before it calls
    // the base OnPointerDown.
    if (ownerPointer_ == kNoPointer) ownerPointer_ = eventData.pointerId;
    return OwnedBy(eventData);
}

bool Joystick::ReleasePointer(const engine::PointerEventData& eventData) {
    if (!OwnedBy(eventData)) return false;
    ownerPointer_ = kNoPointer;
    return true;
}

void Joystick::OnPointerDown(engine::PointerEventData& eventData) {
    if (!ClaimPointer(eventData)) return;
    OnDrag(eventData);
}

void Joystick::OnDrag(engine::PointerEventData& eventData) {
    if (simulated_ || background == nullptr || canvas == nullptr || !OwnedBy(eventData)) return;
    const engine::Vector2 position =
        engine::RectTransformUtility::WorldToScreenPoint(cam, background->position());
    const engine::Vector2 radius = background->sizeDelta() * 0.5f;
    const float scale = canvas->scaleFactor();
    // The radius is in canvas units and the finger in screen pixels, so scale joins them: a base
    // 200 wide at scale 2 has a radius of 200 pixels, and a finger 100 pixels to the right gives x
    // = 0.5.
    input = (eventData.position - position) / (radius * scale);
    HandleInput(std::sqrt(input.x * input.x + input.y * input.y), NormalisedOrZero(input), radius, cam);
    PlaceHandle(radius);
}

void Joystick::PlaceHandle(const engine::Vector2& radius) {
    if (handle != nullptr) handle->SetAnchoredPosition(input * radius * handleRange);
}

void Joystick::HandleInput(float magnitude, const engine::Vector2& normalised,
                           const engine::Vector2& /*radius*/, const engine::Camera* /*cam*/) {
    // Past the dead zone the length is kept, not rescaled: with deadZone 0.2, a length of 0.2
    // gives zero and 0.3 stays 0.3. Input longer than 1 is cut to 1, so (3, 4) becomes (0.6, 0.8).
    if (magnitude > deadZone) {
        if (magnitude > 1.0f) input = normalised;
    } else {
        input = {0.0f, 0.0f};
    }
}

void Joystick::OnPointerUp(engine::PointerEventData& eventData) {
    if (!ReleasePointer(eventData)) return;
    if (!simulated_) ResetInput();
}

void Joystick::ResetInput() {
    input = {0.0f, 0.0f};
    if (handle != nullptr) handle->SetAnchoredPosition({0.0f, 0.0f});
}

void Joystick::SetSimulatedInput(const engine::Vector2& deflection) {
    if (deflection.x == 0.0f && deflection.y == 0.0f) {
        ClearSimulatedInput();
        return;
    }
    simulated_ = true;
    input = deflection;
    HandleInput(std::sqrt(input.x * input.x + input.y * input.y), NormalisedOrZero(input), {0.0f, 0.0f}, cam);
    if (background != nullptr) PlaceHandle(background->sizeDelta() * 0.5f);
}

void Joystick::ClearSimulatedInput() {
    const bool was = simulated_;
    simulated_ = false;
    // Only a hold that was on is reset; clearing when there was none must not wipe a finger's live
    // drag.
    if (was) ResetInput();
}

float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
    // At rest AngleBetween gives 0, which the vertical case below would turn into -1.
    if (value == 0.0f) return value;
    // The angle from straight up runs from 0 to 180 degrees on either side. Input (0.3, 0.9) lies
    // at about 18 degrees, so horizontal snaps to 0 and vertical to 1; at 45 degrees both axes
    // read 1.
    const float angle = AngleBetween(input, {0.0f, 1.0f});
    if (snapAxis == AxisOptions::Horizontal) {
        if (angle < 22.5f || angle > 157.5f) return 0.0f;
        return value > 0.0f ? 1.0f : -1.0f;
    }
    if (snapAxis == AxisOptions::Vertical) {
        if (angle > 67.5f && angle < 112.5f) return 0.0f;
        return value > 0.0f ? 1.0f : -1.0f;
    }
    return value;
}

}  // namespace Korvane
