// The complete page's two flourishes, drawn with canvas shapes on a layer of the page: a handful of
// coins flying from the reward into the balance counter, and a burst of confetti for the win. Both
// run on game time through one float tween each, so a seed and the manual clock replay them exactly,
// and neither ever touches the saved balance: the flow pays the reward once, before the page shows,
// and the flights only move the number the page displays.
//
// Never allocates while running: the sprites are made once when the page is built and reused.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/math/math.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class CoinFlights {
public:
    static constexpr int kMaxCoins = 8;
    // Seconds between two launches, and of one coin's flight.
    static constexpr float kLaunchGap = 0.07f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kCoinDiameter = 84.0f;

    // Coins for a reward: one per coin up to kMaxCoins.
    static int CoinsFor(long long reward);
    // Seconds from the first launch to the last landing of `coins` coins.
    static float SecondsFor(int coins);

    // Makes the (hidden) coin sprites under `layer`, a full-screen rectangle with a centred pivot.
    void Build(engine::RectTransform& layer);

    // Flies `coins` coins from `from` to `to` (world positions) along an arc; `landed(n)` runs as the
    // n-th coin lands (1..coins). A flight under way is stopped first, without its landings.
    void Start(engine::Vector3 from, engine::Vector3 to, int coins, std::function<void(int landed)> landed);
    // Lands every coin still in the air at once: their landings run in order, then the sprites hide.
    void Finish();
    // Hides the sprites; the remaining landings never run.
    void Stop();

    bool Running() const;
    int InAir() const;
    int Landed() const { return landed_; }

private:
    void Advance(float seconds);

    std::array<engine::RectTransform*, kMaxCoins> sprites_{};
    engine::RectTransform* layer_ = nullptr;
    engine::Vector2 from_{0.0f, 0.0f};
    engine::Vector2 to_{0.0f, 0.0f};
    int coins_ = 0;
    int landed_ = 0;
    std::function<void(int)> onLanded_;
    std::shared_ptr<Korvane::TweenCase> case_;
};

class Confetti {
public:
    static constexpr int kPieces = 36;
    static constexpr float kSeconds = 1.8f;

    void Build(engine::RectTransform& layer);
    // Bursts from `origin` (a world position): pieces fly out, tumble, fall and fade. Starts over
    // when already running.
    void Burst(engine::Vector3 origin);
    void Stop();

    bool Running() const;
    // Pieces on screen now.
    int Visible() const;

private:
    void Advance(float seconds);

    std::array<engine::RectTransform*, kPieces> pieces_{};
    std::array<engine::Image*, kPieces> images_{};
    engine::RectTransform* layer_ = nullptr;
    engine::Vector2 origin_{0.0f, 0.0f};
    std::shared_ptr<Korvane::TweenCase> case_;
};
