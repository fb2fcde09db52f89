/*
 * Moves bricks between the pool, a character's back and the world. A picked brick goes through
 * PickUpBrick into the BrickFlight coroutine and ends in StackBrick, which SetBricks calls
 * directly, without a flight. The bricks vector is the shared state: its size is both the count
 * and the index of the next free slot, so StackBrick appends last and RemoveBrick takes from the
 * back.
 */
#include "game/characters/backpack_behavior.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/brick_behavior.h"
#include "game/world/pool_handler.h"

namespace {
constexpr std::size_t kStackCapacity = 64;

engine::Quaternion Nlerp(const engine::Quaternion& from, engine::Quaternion to, float t) {
    // A quaternion and its negative are the same turn; flipping the sign makes the blend take the
    // shorter way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    const engine::Quaternion q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                               from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    return glm::normalize(q);
}
}  // namespace

void BackpackBehavior::Awake() {
    bricks.reserve(kStackCapacity);
    // Stacked bricks become children of the backpack.
    transform().ReserveChildren(static_cast<std::size_t>(transform().childCount()) + kStackCapacity);
}

void BackpackBehavior::PickUpBrick(BrickBehavior* brick) {
    if (brick == nullptr) return;
    const engine::Vector3 slot = SlotPosition(GetBricksAmount());
    brick->GetPickedUp();
    StartCoroutine(BrickFlight(engine::Ref<BrickBehavior>(brick), slot));
}

engine::Routine BackpackBehavior::BrickFlight(engine::Ref<BrickBehavior> brick, engine::Vector3 slot) {
    float elapsed = 0.0f;
    co_await engine::NextFrame{};
    while (true) {
        // A brick switched off meanwhile (handed back to its pool) is no longer ours to land.
        if (!brick || !brick->gameObject().activeInHierarchy()) co_return;
        elapsed += engine::Time::deltaTime();
        engine::Transform& self = transform();
        engine::Transform& flying = brick->transform();
        // Worked out every frame because the backpack may move during the flight. Slot 3 has local
        // height 2.4, so the aim lies 0.48 along the backpack's own up axis.
        const engine::Vector3 target = self.position() + kFlightScale * (self.rotation() * slot);
        const float t = engine::math::Clamp01(elapsed);
        const engine::Vector3 p = flying.position();
        // t is a share of the distance still left, not of the whole path: at 0.5 s one frame
        // closes half the remaining gap, and from 1 s the brick sits on the target, which ends the
        // loop.
        flying.SetPosition(p + (target - p) * t);
        flying.SetRotation(Nlerp(flying.rotation(), self.rotation(), t));
        if (engine::vec::Distance(flying.position(), target) <= kArrivalDistance) {
            StackBrick(*brick);
            if (brick->IsMulty()) {
                // Starts at 1 because the picked brick is the first of the five; four more come
                // from the pool, or fewer if it returns none.
                for (int i = 1; i < BrickBehavior::kMultyBricksAmount; ++i) {
                    auto* extra = dynamic_cast<BrickBehavior*>(Korvane::PoolHandler::GetBrick());
                    if (extra == nullptr) break;
                    extra->GetPickedUp();
                    StackBrick(*extra);
                }
            }
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void BackpackBehavior::StackBrick(BrickBehavior& brick) {
    const engine::Vector3 slot = SlotPosition(GetBricksAmount());
    engine::Transform& t = brick.transform();
    t.SetParent(&transform(), true);
    t.SetLocalPosition(slot);
    const int index = GetBricksAmount();
    // Even slots turn +6 degrees and odd ones -6, so neighbours differ by 12.
    const float twist = (index % 2 == 0 ? 1.0f : -1.0f) * kSlotTwistDegrees;
    t.SetRotation(transform().rotation() * glm::angleAxis(twist * engine::math::Deg2Rad, engine::vec::up));
    ShowBrick(brick, index < kVisibleBricks);
    bricks.emplace_back(&brick);
}

void BackpackBehavior::RemoveBrick(const engine::Vector3& targetWorldPosition,
                                   const engine::Quaternion& targetRotation, bool /*immediately*/,
                                   const std::function<void()>& onCompleted) {
    // Stale entries (a brick destroyed under us) are dropped rather than spent.
    while (!bricks.empty() && !bricks.back()) bricks.pop_back();
    if (bricks.empty()) return;
    BrickBehavior* brick = bricks.back().get();
    // Popped before the callback, so onCompleted already sees the lower count.
    bricks.pop_back();
    // Every caller lays the brick at once; an animated hand-over is not needed anywhere.
    engine::Transform& t = brick->transform();
    t.SetPositionAndRotation(targetWorldPosition, targetRotation);
    t.SetParent(nullptr, true);
    // Bricks from slot 10 up were hidden; the renderer goes back on so the brick is visible at its
    // next use.
    ShowBrick(*brick, true);
    brick->gameObject().SetActive(false);
    if (onCompleted) onCompleted();
}

void BackpackBehavior::SetBricks(int amounts) {
    for (int i = 0; i < amounts; ++i) {
        auto* brick = dynamic_cast<BrickBehavior*>(Korvane::PoolHandler::GetBrick());
        if (brick == nullptr) return;
        brick->GetPickedUp();
        StackBrick(*brick);
    }
}

void BackpackBehavior::ClearBackpack() {
    // Flights end first, or a brick landing later would join the emptied stack.
    StopAllCoroutines();
    for (const auto& brick : bricks) {
        if (!brick) continue;
        ShowBrick(*brick, true);
        brick->transform().SetParent(nullptr, true);
    }
    bricks.clear();
}

void BackpackBehavior::ShowBrick(BrickBehavior& brick, bool visible) {
    if (auto* renderer = brick.GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(visible);
}
