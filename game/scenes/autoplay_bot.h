// The built-in bot that plays for a soak run: it steers the player through the touch stick, the way
// a careful opponent would. Each time the player reaches the cell it aimed for, it picks the next
// neighbouring cell: one that stands and that nobody (the player included) has stood on lately,
// with more standing cells around it, a brick when the backpack runs low, and a gap only when a
// brick can rebuild it. It never stands still: with nothing good in reach it keeps running the way
// it was going, which drops it to the next storey. Off, it lets go of the stick.
#pragma once

#include <unordered_map>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace Korvane {
class Hex;
class FloatingJoystick;
}  // namespace Korvane

class AutoplayBot : public engine::Behaviour {
public:
    // A cell the player stood on counts as going to drop for this long.
    static constexpr float kVisitMemorySeconds = 2.5f;
    // Bricks the bot wants to carry before it stops going out of its way for them.
    static constexpr int kWantedBricks = 5;
    // A target not reached in this time is given up (pushed against a wall, knocked aside).
    static constexpr float kTargetTimeout = 0.8f;

    static AutoplayBot* instance;

    bool IsOn() const { return on_; }
    void SetOn(bool on);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    Korvane::FloatingJoystick* Stick() const;
    float Score(const Korvane::Hex& from, const Korvane::Hex& hex, int bricks) const;
    Korvane::Hex* ChooseNext(const Korvane::Hex& from, int bricks) const;
    bool RecentlyVisited(const Korvane::Hex* hex) const;
    void Steer(const engine::Vector2& direction);
    void ReleaseStick();
    void Forget();

    bool on_ = false;
    bool steering_ = false;
    std::unordered_map<const Korvane::Hex*, float> visited_;
    Korvane::Hex* lastCell_ = nullptr;
    Korvane::Hex* target_ = nullptr;
    float targetSince_ = 0.0f;
    engine::Vector2 heading_{0.0f, 1.0f};
    float now_ = 0.0f;
};
