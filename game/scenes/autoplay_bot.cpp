/*
 * Plays the match by driving the player's touch stick through simulated input. While the bot is
 * on, Update notes the cell under the player, asks PlanFrom whether a new choice is due, lets
 * ChooseTarget set target_ and steers towards it. A choice weighs the neighbouring cells with
 * Score and uses FirstStepToward for bricks or fresh cells further away. The visits, lastCell_ and
 * target_ are raw pointers into the map, so they are forgotten as soon as the map's generation
 * changes, before one of them is used.
 */
#include "game/scenes/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/characters/ai_controller.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"

using Korvane::Hex;
using Korvane::HexMap;

AutoplayBot* AutoplayBot::instance = nullptr;

namespace {
// Registered once while statics are initialised, so a reset of static state also drops the pointer
// to the bot.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { AutoplayBot::instance = nullptr; });
    return true;
}();

engine::Vector2 Flat(const engine::Vector3& v) {
    return {v.x, v.z};
}

bool Standing(const Hex& hex) {
    return hex.State() == HexState::Active;
}
}  // namespace

void AutoplayBot::Awake() {
    (void)kResetRegistered;
    instance = this;
}

void AutoplayBot::OnDestroy() {
    // Another bot may have taken over instance in its Awake; that one must stay registered.
    if (instance == this) instance = nullptr;
}

void AutoplayBot::SetOn(bool on) {
    on_ = on;
    if (!on_) {
        ReleaseStick();
        Forget();
    }
}

void AutoplayBot::ReleaseStick() {
    // Only input set by the bot is cleared. Update comes here each frame between matches, and
    // without this test it would wipe a stick held by someone else.
    if (!steering_) return;
    if (Korvane::FloatingJoystick* stick = Stick()) stick->ClearSimulatedInput();
    steering_ = false;
}

Korvane::FloatingJoystick* AutoplayBot::Stick() const {
    return PlayerBehaviour::instance != nullptr ? PlayerBehaviour::instance->floatingJoystick : nullptr;
}

void AutoplayBot::Forget() {
    visited_.clear();
    lastCell_ = nullptr;
    target_ = nullptr;
}

bool AutoplayBot::Before(const Visit& visit, const Hex* hex) {
    // std::less gives a total order over unrelated pointers, which a plain < does not promise. The
    // binary searches in visited_ rely on that order.
    return std::less<const Hex*>()(visit.hex, hex);
}

bool AutoplayBot::RecentlyVisited(const Hex* hex) const {
    auto it = std::lower_bound(visited_.begin(), visited_.end(), hex, Before);
    return it != visited_.end() && it->hex == hex && now_ - it->since < kVisitMemorySeconds;
}

void AutoplayBot::RecordVisit(const Hex* hex) {
    auto it = std::lower_bound(visited_.begin(), visited_.end(), hex, Before);
    // Inserting at the position found keeps visited_ sorted by address and holds one entry per
    // cell.
    if (it == visited_.end() || it->hex != hex) visited_.insert(it, {hex, now_});
}

void AutoplayBot::ReserveFor(const std::vector<Korvane::MapLayer*>& layers) {
    std::size_t cells = 0, largest = 0;
    for (const Korvane::MapLayer* layer : layers) {
        if (layer == nullptr) continue;
        cells += layer->Map().size();
        largest = std::max(largest, layer->Map().size());
    }
    // A cell is recorded once at most, so room for the cells of all storeys is enough for visits,
    // and candidates come from a single storey. The lists then need not grow during play.
    visited_.reserve(cells);
    candidates_.reserve(largest);
    route_.reserve(largest);
}

float AutoplayBot::Score(const Hex& from, const Hex& hex, int bricks) const {
    const bool bottom = !HexMap::MapLayersList().empty() && hex.mapLayer == HexMap::MapLayersList().back();
    float score = 0.0f;
    if (!Standing(hex)) {
        // A gap: rebuilt with a brick, hopped over or fallen through without one. Falling is a way
        // down, except from the bottom storey, where it is the end.
        if (bricks > 0)
            score = 4.0f;
        else
            score = bottom ? -100.0f : -6.0f;
    } else {
        // Worked example: a fresh cell with three free neighbours gets 10 + 6 = 16. A recently
        // visited one with two gets 10 - 40 + 4 = -26, which is worse than dropping through a gap
        // on an upper storey (-6) but better than falling out at the bottom (-100).
        score = 10.0f;
        if (RecentlyVisited(&hex)) score -= 40.0f;
        if (!hex.steppedCharacters.empty()) score -= 15.0f;
        if (hex.HasBrick() && bricks < kWantedBricks) score += 6.0f;
        int room = 0;
        hex.ForEachNeighbour(
            [&](Hex* next) {
                if (next != &from && Standing(*next) && !RecentlyVisited(next) &&
                    next->steppedCharacters.empty())
                    ++room;
            },
            true);
        score += 2.0f * static_cast<float>(room);
    }
    // Keep going the same way rather than turning back and forth.
    const engine::Vector2 step = Flat(hex.worldPos) - Flat(from.worldPos);
    const float length = std::sqrt(step.x * step.x + step.y * step.y);
    // heading_ has length 1 once Steer has set it, so this is 1.5 times the cosine of the turn:
    // straight on adds 1.5, a full turn back takes 1.5 away. The length test avoids dividing by
    // zero.
    if (length > 1e-4f) score += 1.5f * (step.x * heading_.x + step.y * heading_.y) / length;
    // A little noise, so two runs of the same level do not trace the same path.
    score += engine::Random::Range(0.0f, 0.5f);
    return score;
}

Hex* AutoplayBot::ChooseNext(const Hex& from, int bricks, float& bestScore) const {
    Hex* best = nullptr;
    // Lower than a score can get, so the first neighbour replaces it. A cell without neighbours
    // returns null and leaves this value for ChooseTarget to read.
    bestScore = -1e9f;
    from.ForEachNeighbour(
        [&](Hex* next) {
            const float score = Score(from, *next, bricks);
            if (score > bestScore) {
                bestScore = score;
                best = next;
            }
        },
        true);
    return best;
}

bool AutoplayBot::Fresh(const Hex& hex) const {
    return Standing(hex) && !RecentlyVisited(&hex) && hex.steppedCharacters.empty();
}

// Returns the first cell of a route to the nearest suitable cell of the storey, not that cell
// itself. Null means that none of the nearest kRouteTries candidates can be reached by a usable
// first step.
Hex* AutoplayBot::FirstStepToward(Hex& from, int bricks, bool wantBrick) {
    if (from.mapLayer == nullptr) return nullptr;
    candidates_.clear();
    const engine::Vector2 origin = Flat(from.worldPos);
    for (Hex* hex : from.mapLayer->Map()) {
        if (hex == &from || !Fresh(*hex) || (wantBrick && !hex->HasBrick())) continue;
        const engine::Vector2 d = Flat(hex->worldPos) - origin;
        const float distance = d.x * d.x + d.y * d.y;
        // Both sides are squared, which spares a square root per cell.
        if (wantBrick && distance > kBrickDetour * kBrickDetour) continue;
        candidates_.push_back({distance, hex});
    }
    const std::size_t tries = std::min<std::size_t>(candidates_.size(), kRouteTries);
    // Only the candidates that will be tried are put in order, since finding a route is tried for
    // those alone.
    std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(tries),
                      candidates_.end(),
                      [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (std::size_t i = 0; i < tries; ++i) {
        // A route may begin with a gap; that is taken only with a brick in hand to rebuild it.
        if (AIController::FindRouteToHex(&from, candidates_[i].hex, bricks, route_) && !route_.empty() &&
            (Standing(*route_.front()) || bricks > 0))
            return route_.front();
    }
    return nullptr;
}

void AutoplayBot::Steer(const engine::Vector2& direction) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Right on the target the direction is too short to normalise, so the last heading is kept and
    // the player keeps moving.
    if (length > 1e-4f) heading_ = direction / length;
    if (Korvane::FloatingJoystick* stick = Stick()) {
        stick->SetSimulatedInput(heading_ * kCruiseDeflection);
        steering_ = true;
    }
}

Hex* AutoplayBot::CellUnder(const engine::Vector3& position, Korvane::MapLayer* layer) const {
    Hex* cell = layer != nullptr ? HexMap::WorldPosToHex(layer, position) : nullptr;
    // Over a cell and on its storey (not dropping past it).
    return cell != nullptr && position.y > layer->OffsetY() - 0.3f ? cell : nullptr;
}

// Returns the cell to choose the next target from, or null to keep the present one. Close to the
// target it answers with the target itself, so the next step is planned from there.
Hex* AutoplayBot::PlanFrom(Hex& cell, const engine::Vector3& position, const Korvane::MapLayer* layer,
                           int bricks) const {
    if (target_ == nullptr) return &cell;
    // Near the target's centre, not just over its rim: at a rim the cell under the feet flickers
    // between two neighbours, and choosing on every flicker runs back and forth until both drop.
    const engine::Vector2 toTarget = Flat(target_->worldPos) - Flat(position);
    if (toTarget.x * toTarget.x + toTarget.y * toTarget.y < kReachedRadius * kReachedRadius) return target_;
    const bool stale = now_ - targetSince_ > kTargetTimeout;
    const bool lostStorey = layer != nullptr && target_->mapLayer != layer;
    // With a brick left, a missing target can still be rebuilt on arrival, so it is kept.
    const bool fell = !Standing(*target_) && bricks == 0;
    return stale || lostStorey || fell ? &cell : nullptr;
}

void AutoplayBot::ChooseTarget(Hex& from, int bricks) {
    float score = 0.0f;
    target_ = ChooseNext(from, bricks, score);
    // Short of bricks: fetch the nearest one, by a route the opponents would take. Otherwise, with
    // nothing fresh next door, head for the nearest fresh cell of the storey.
    Hex* step = nullptr;
    if (bricks < kWantedBricks && (target_ == nullptr || !target_->HasBrick()))
        step = FirstStepToward(from, bricks, true);
    if (step == nullptr && score < kFreshScore) step = FirstStepToward(from, bricks, false);
    // A detour replaces the neighbour chosen above only if its first step is fresh, or if that
    // neighbour scored poorly anyway.
    if (step != nullptr && (Fresh(*step) || score < kFreshScore)) target_ = step;
    targetSince_ = now_;
}

void AutoplayBot::Update() {
    if (!on_) return;
    if (mapGeneration_ != HexMap::Generation()) {
        // The storeys were rebuilt: every cell kept from before is gone.
        Forget();
        mapGeneration_ = HexMap::Generation();
        ReserveFor(HexMap::MapLayersList());
    }
    // Set before visits are recorded or tested, because both measure against now_.
    now_ = engine::Time::time();
    PlayerBehaviour* player = PlayerBehaviour::instance;
    if (player == nullptr || !LevelController::IsGameplayActive() || player->IsDied()) {
        // Between matches the stick is let go, so nothing walks the player off the start storey.
        ReleaseStick();
        Forget();
        return;
    }
    const engine::Vector3 position = player->transform().position();
    Korvane::MapLayer* layer = HexMap::GetLayer(position);
    Hex* cell = CellUnder(position, layer);
    // A visit is noted on entering a cell, not on each frame spent there.
    if (cell != nullptr && cell != lastCell_) {
        if (Standing(*cell)) RecordVisit(cell);
        lastCell_ = cell;
    }
    // In the air there is no cell to plan from, so the old target stays and steering goes on
    // towards it.
    if (cell != nullptr) {
        const int bricks = player->Backpack() != nullptr ? player->Backpack()->GetBricksAmount() : 0;
        if (Hex* from = PlanFrom(*cell, position, layer, bricks)) ChooseTarget(*from, bricks);
    }
    Steer(target_ != nullptr ? Flat(target_->worldPos) - Flat(position) : heading_);
}
