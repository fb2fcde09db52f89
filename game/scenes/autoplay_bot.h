// The built-in bot that plays for a soak run: it steers the player through the touch stick, the way
// a careful opponent would. Each time the player reaches the cell it aimed for, it picks the next
// neighbouring cell: one that stands and that nobody (the player included) has stood on lately,
// with more standing cells around it, and a gap only when a brick can rebuild it. Short of bricks
// it fetches the nearest one; with nothing fresh next door it heads for the nearest fresh cell; both
// by the opponents' route search. It never stands still: with nothing in reach it keeps running the
// way it was going, which drops it to the next storey. Off, it lets go of the stick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace Korvane {
class Hex;
class FloatingJoystick;
class MapLayer;
}  // namespace Korvane

class AutoplayBot : public engine::Behaviour {
public:
    // A cell the player stood on counts as going to drop for this long.
    static constexpr float kVisitMemorySeconds = 2.5f;
    // Bricks the bot wants to carry before it stops going out of its way for them.
    static constexpr int kWantedBricks = 20;
    // A target not reached in this time is given up (pushed against a wall, knocked aside).
    static constexpr float kTargetTimeout = 0.8f;
    // How far the bot pushes the stick. Every tile stood on drops a second later, so a character
    // uses up the floor at its running speed; at this deflection the bot still crosses a cell in
    // about a third of a second, and won a little more often in soak runs than flat out.
    static constexpr float kCruiseDeflection = 0.6f;
    // How close to a cell's centre counts as having reached it.
    static constexpr float kReachedRadius = 0.3f;
    // Below this score no neighbour is a fresh standing cell, and the bot looks further.
    static constexpr float kFreshScore = 8.0f;
    // How far (in world units) the bot goes out of its way for a brick.
    static constexpr float kBrickDetour = 7.0f;
    // Nearest fresh cells tried by the route search, closest first.
    static constexpr std::size_t kRouteTries = 4;

    static AutoplayBot* instance;

    bool IsOn() const { return on_; }
    void SetOn(bool on);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    Korvane::FloatingJoystick* Stick() const;
    float Score(const Korvane::Hex& from, const Korvane::Hex& hex, int bricks) const;
    // The best neighbour of `from` and its score.
    Korvane::Hex* ChooseNext(const Korvane::Hex& from, int bricks, float& bestScore) const;
    // Standing, not stood on lately, nobody on it.
    bool Fresh(const Korvane::Hex& hex) const;
    // The first cell of a route to one of the nearest fresh cells of the storey (with a brick on it
    // when `wantBrick`, and then no further than kBrickDetour), or nullptr.
    Korvane::Hex* FirstStepToward(Korvane::Hex& from, int bricks, bool wantBrick);
    bool RecentlyVisited(const Korvane::Hex* hex) const;
    // The cell under the player when it stands on that cell's storey, else nullptr.
    Korvane::Hex* CellUnder(const engine::Vector3& position, Korvane::MapLayer* layer) const;
    // Where to plan the next target from: the target once reached, the cell under the player when
    // there is none or it was given up (stale, on another storey, dropped with no brick to mend it);
    // nullptr while the bot is still on its way.
    Korvane::Hex* PlanFrom(Korvane::Hex& cell, const engine::Vector3& position,
                           const Korvane::MapLayer* layer, int bricks) const;
    void ChooseTarget(Korvane::Hex& from, int bricks);
    void Steer(const engine::Vector2& direction);
    void ReleaseStick();
    void Forget();
    // The first time only: a cell stood on again keeps the time it was first stood on.
    void RecordVisit(const Korvane::Hex* hex);
    // Room for a level's worth of visits, candidates and routes.
    void ReserveFor(const std::vector<Korvane::MapLayer*>& layers);

    struct Candidate {
        float distance;
        Korvane::Hex* hex;
    };

    bool on_ = false;
    std::vector<Candidate> candidates_;
    std::vector<Korvane::Hex*> route_;
    bool steering_ = false;
    // When the player first stood on each cell since the level was built, by cell address: looked
    // up by binary search, room kept from level to level (no node per cell stood on).
    struct Visit {
        const Korvane::Hex* hex;
        float since;
    };
    std::vector<Visit> visited_;
    static bool Before(const Visit& visit, const Korvane::Hex* hex);
    Korvane::Hex* lastCell_ = nullptr;
    Korvane::Hex* target_ = nullptr;
    std::uint64_t mapGeneration_ = 0;  // the storeys the cells above belong to
    float targetSince_ = 0.0f;
    engine::Vector2 heading_{0.0f, 1.0f};
    float now_ = 0.0f;
};
