// A bot opponent. It shares the player's body (tiles drop under it, it carries and spends bricks,
// it dies below the disable height) but follows routes instead of a stick: it picks a goal cell on
// the storey it stands on, asks the director for a route its bricks can pay for, waits its thinking
// delay, walks the route cell by cell and plans again. With five bricks or fewer it hunts bricks;
// with six or more it roams to random standing cells. It never plans across storeys: falling to
// another storey makes it plan afresh there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/ai_settings.h"
#include "game/characters/base_character_behaviour.h"

namespace engine {
class TextLabel3D;
}
namespace Korvane {
class TweenCase;
}

class EnemyBehaviour : public BaseCharacterBehaviour {
public:
    // Bricks above which an opponent roams instead of hunting bricks.
    static constexpr int kHuntBricksLimit = 5;
    // Distance within which a route cell counts as reached.
    static constexpr float kArrivalDistance = 0.05f;
    // Walking that closes less than kStuckProgress on the cell in kStuckSeconds is stuck (two
    // opponents heading for one cell from opposite sides, or one hanging on a tile's rim over a
    // gap): the opponent plans again.
    static constexpr float kStuckSeconds = 0.5f;
    static constexpr float kStuckProgress = 0.05f;

    AISettings aiSettings;
    engine::TextLabel3D* nicknameText = nullptr;
    float rotationSpeed = 500.0f;

    using BaseCharacterBehaviour::Init;
    // Called by the director right after taking the opponent from the pool. Starts with no route,
    // waiting, so the first physics step of a running match plans.
    void Init(const std::string& nickname);

    // Planning: roam with six bricks or more, else hunt.
    void RecalculatePath();
    void CalculatePathForTheBrick(int bricksAvailable);
    // Velocity cleared, switched off: back to the pool "Enemy".
    void ReturnToPool();

    const std::vector<Korvane::Hex*>& Path() const { return path; }
    bool HasPath() const { return hasPath; }
    int CurrentIndex() const { return currentIndex; }
    bool IsWaiting() const { return isWaiting; }
    Korvane::MapLayer* LastLayer() const { return lastLayer; }
    // Whether a think (the wait after a plan) is pending.
    bool IsThinking() const;

    // The heading of a turn in degrees, [0, 360): engine::math::Repeat(EulerAngles(turn).y, 360),
    // to the bit, without the other two angles.
    static float Heading(const engine::Quaternion& turn);

    void Awake() override;
    void OnDestroy() override;
    void SteppedOn(Korvane::Hex* hex) override;
    void FixedUpdate() override;
    void OnCharacterGrounded() override;
    void OnCharacterDied() override;

private:
    // Ends the wait after the thinking delay. A plan made while an earlier think is pending cancels
    // that think, so an opponent has at most one pending.
    void ScheduleEndOfThinking();
    void FaceTowards(const engine::Vector3& target);
    // Turns the name label to the camera, unless it already has the turn this would give it.
    void TurnLabelToCamera();

    engine::Transform* nicknameTransform = nullptr;
    std::vector<Korvane::Hex*> path;
    bool hasPath = false;  // false: no route (as opposed to an empty one)
    int currentIndex = -1;
    bool isWaiting = true;
    Korvane::MapLayer* lastLayer = nullptr;
    std::vector<Korvane::Hex*> bricksBuffer_;
    float stuckTimer_ = 0.0f;
    float stuckDistance_ = 0.0f;
    std::shared_ptr<Korvane::TweenCase> thinking_;
    // What the label's turn was last worked out from, and the turn it gave.
    struct LabelTurn {
        engine::Vector3 cameraEuler{0.0f};
        const engine::Transform* parent = nullptr;
        engine::Quaternion parentTurn{0.0f, 0.0f, 0.0f, 0.0f};
        engine::Quaternion local{0.0f, 0.0f, 0.0f, 0.0f};
    };
    LabelTurn labelTurn_;
    // The last search that found no standing cell carrying a brick on the storey.
    struct BrickSearch {
        const Korvane::MapLayer* layer = nullptr;
        std::uint64_t map = 0;
        std::uint64_t gains = 0;
        bool operator==(const BrickSearch&) const = default;
    };
    BrickSearch noBricks_;
};
