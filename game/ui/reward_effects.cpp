/*
 * Plays two reward effects on a UI layer: coins flying from one point to another, and a burst of
 * confetti. Build makes all the sprites once and hides them, and has to come before Start or
 * Burst, which otherwise do nothing visible. Each run first stops the previous one, then starts a
 * single tween whose value is the elapsed seconds. Advance works out every sprite from that time
 * alone, so no speed or position is carried between frames and a long frame does not bend the
 * paths.
 */
#include "game/ui/reward_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_cases.h"
#include "game/ui/ui_style.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Start and end points arrive in world space, while the sprites are placed in the layer's plane,
// so z is dropped.
engine::Vector2 LocalIn(const engine::RectTransform& layer, engine::Vector3 world) {
    const engine::Vector3 local = layer.InverseTransformPoint(world);
    return {local.x, local.y};
}

void Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase) {
    if (tweenCase != nullptr && tweenCase->isActive) tweenCase->Kill();
    tweenCase.reset();
}

// Eases in and out with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5 and 0.75 gives
// 0.844.
float Smooth(float p) {
    return p * p * (3.0f - 2.0f * p);
}

}  // namespace

// --- Coin flights ----------------------------------------------------------------------------------

int CoinFlights::CoinsFor(long long reward) {
    // Clamped while still a long long, so a huge reward cannot overflow the int; a negative one
    // gives no coins.
    return static_cast<int>(std::clamp<long long>(reward, 0, kMaxCoins));
}

float CoinFlights::SecondsFor(int coins) {
    if (coins <= 0) return 0.0f;
    // The last coin leaves coins - 1 gaps after the first and then needs a whole flight, so a
    // single coin takes just kFlightSeconds.
    return static_cast<float>(coins - 1) * kLaunchGap + kFlightSeconds;
}

void CoinFlights::Build(engine::RectTransform& layer) {
    layer_ = &layer;
    for (int i = 0; i < kMaxCoins; ++i) {
        engine::RectTransform& coin = ui_style::MakeCoinIcon(layer, kCoinDiameter);
        coin.gameObject().SetName("FlyingCoin");
        coin.gameObject().SetActive(false);
        sprites_[static_cast<std::size_t>(i)] = &coin;
    }
}

void CoinFlights::Start(engine::Vector3 from, engine::Vector3 to, int coins,
                        std::function<void(int)> landed) {
    // Coins of an earlier run still in the air vanish here without being reported; call Finish
    // first when their landings must count.
    Stop();
    if (layer_ == nullptr) return;
    coins_ = std::clamp(coins, 0, kMaxCoins);
    landed_ = 0;
    onLanded_ = std::move(landed);
    from_ = LocalIn(*layer_, from);
    to_ = LocalIn(*layer_, to);
    // With no coins, landed_ equals coins_, so Running is already false and the callback is never
    // called.
    if (coins_ == 0) return;
    engine::Ref<engine::GameObject> layerObject(&layer_->gameObject());
    // Running from 0 to the duration over that same duration makes t the elapsed seconds Advance
    // expects.
    case_ =
        Korvane::Tween::DoFloat(0.0f, SecondsFor(coins_), SecondsFor(coins_), [this, layerObject](float t) {
            if (layerObject.IsAlive()) Advance(t);
        });
}

void CoinFlights::Advance(float seconds) {
    // The arc bows up and out to the side of the straight line, a little more for each later coin,
    // so the handful reads as a stream rather than one coin.
    const engine::Vector2 line = to_ - from_;
    // The floor of 1 avoids a division by zero when both points coincide.
    const float length = std::max(1.0f, std::sqrt(line.x * line.x + line.y * line.y));
    // The unit vector at a right angle to the flight: a line of (3, 4) gives (-0.8, 0.6).
    const engine::Vector2 side{-line.y / length, line.x / length};
    // Coins below landed_ are done and hidden, so they are skipped.
    for (int i = landed_; i < coins_; ++i) {
        engine::RectTransform* coin = sprites_[static_cast<std::size_t>(i)];
        // Each coin's own progress: below 0 before its launch, 1 on arrival.
        const float p = (seconds - static_cast<float>(i) * kLaunchGap) / kFlightSeconds;
        if (p >= 1.0f) {
            // Coins land in launch order and each gets its own call with the running total, so a
            // long frame in which three land reports 1, 2 and 3 rather than only 3.
            if (i == landed_) {
                coin->gameObject().SetActive(false);
                ++landed_;
                if (onLanded_) onLanded_(landed_);
            }
            continue;
        }
        if (p <= 0.0f) continue;
        const float e = Smooth(p);
        // Odd coins bow to the other side and less far: coins 0 to 3 get 0.25, -0.18, 0.35 and
        // -0.24 of the length, and coin 4 starts again at 0.25.
        const float bow = (0.25f + 0.05f * static_cast<float>(i % 4)) * length * (i % 2 == 0 ? 1.0f : -0.6f);
        const engine::Vector2 control =
            (from_ + to_) * 0.5f + side * bow + engine::Vector2{0.0f, 0.2f * length};
        const float u = 1.0f - e;
        // A quadratic Bezier curve: at e = 0 it is exactly from_, at e = 1 exactly to_, and
        // halfway the weights are 0.25, 0.5 and 0.25.
        const engine::Vector2 at = from_ * (u * u) + control * (2.0f * u * e) + to_ * (e * e);
        coin->gameObject().SetActive(true);
        coin->SetAnchoredPosition(at);
        // The coin swells in mid-flight and arrives smaller: scale 1 at the start, 1.15 halfway
        // and 0.8 at the end.
        coin->SetLocalScale(engine::Vector3(1.0f + 0.25f * std::sin(kPi * p) - 0.2f * p));
    }
}

void CoinFlights::Finish() {
    if (!Running()) return;
    // The tween goes first so that it cannot land the same coins again. The loop then reports each
    // remaining coin, so the callback still reaches the full total.
    Kill(case_);
    while (landed_ < coins_) {
        sprites_[static_cast<std::size_t>(landed_)]->gameObject().SetActive(false);
        ++landed_;
        if (onLanded_) onLanded_(landed_);
    }
}

void CoinFlights::Stop() {
    Kill(case_);
    for (engine::RectTransform* coin : sprites_)
        if (coin != nullptr) coin->gameObject().SetActive(false);
    // Marks the run as over without calling the callback, which is how Stop differs from Finish.
    landed_ = coins_;
}

bool CoinFlights::Running() const {
    return landed_ < coins_;
}

int CoinFlights::InAir() const {
    int n = 0;
    for (engine::RectTransform* coin : sprites_)
        if (coin != nullptr && coin->gameObject().activeSelf()) ++n;
    return n;
}

// --- Confetti --------------------------------------------------------------------------------------

namespace {

// A fixed scatter: the golden angle spreads the directions evenly without a random stream, so the
// burst draws nothing from the game's random numbers and looks the same in every run.
constexpr float kGoldenAngle = 2.39996323f;
constexpr float kGravity = -2600.0f;  // canvas units per second squared

const engine::Color& PieceColor(int i) {
    static const engine::Color colors[] = {ui_style::kGold,   ui_style::kGreen, ui_style::kBlue,
                                           ui_style::kOrange, ui_style::kRed,   ui_style::kWhite};
    return colors[static_cast<std::size_t>(i) % std::size(colors)];
}

}  // namespace

void Confetti::Build(engine::RectTransform& layer) {
    layer_ = &layer;
    for (int i = 0; i < kPieces; ++i) {
        engine::RectTransform& piece = ui_style::Child("Confetti", layer);
        // Every third piece is a circle. The six colours repeat in step with this, so circles come
        // out only gold or orange.
        const bool round = i % 3 == 0;
        piece.SetSizeDelta(round ? engine::Vector2{26.0f, 26.0f} : engine::Vector2{22.0f, 40.0f});
        engine::Image& image = round ? ui_style::AddCircle(piece, PieceColor(i))
                                     : ui_style::AddRounded(piece, PieceColor(i), 6.0f);
        image.SetRaycastTarget(false);
        piece.gameObject().SetActive(false);
        pieces_[static_cast<std::size_t>(i)] = &piece;
        images_[static_cast<std::size_t>(i)] = &image;
    }
}

void Confetti::Burst(engine::Vector3 origin) {
    Stop();
    if (layer_ == nullptr) return;
    origin_ = LocalIn(*layer_, origin);
    for (engine::RectTransform* piece : pieces_) piece->gameObject().SetActive(true);
    // Puts every piece at the origin before the first tween step, so none shows where the last
    // burst left it.
    Advance(0.0f);
    engine::Ref<engine::GameObject> layerObject(&layer_->gameObject());
    case_ = Korvane::Tween::DoFloat(0.0f, kSeconds, kSeconds, [this, layerObject](float t) {
        if (layerObject.IsAlive()) Advance(t);
    });
    case_->OnComplete([this, layerObject] {
        if (layerObject.IsAlive()) Stop();
    });
}

void Confetti::Advance(float t) {
    for (int i = 0; i < kPieces; ++i) {
        const float angle = static_cast<float>(i) * kGoldenAngle;
        // Mostly upward: the burst fans out over the title and rains down over the page.
        const float speed = 900.0f + 110.0f * static_cast<float>(i % 7);
        // The absolute sine and the added 300 make every piece start upward, whatever its angle;
        // sideways it may go either way.
        const engine::Vector2 velocity{std::cos(angle) * speed,
                                       std::abs(std::sin(angle)) * speed * 1.2f + 300.0f};
        // Air drag slows the spread; gravity wins once it has.
        const float drag = (1.0f - std::exp(-2.2f * t)) / 2.2f;
        // The fall comes to -455 t squared, so after one second a piece is 455 units below where
        // drag alone would put it.
        const engine::Vector2 at =
            origin_ + velocity * drag + engine::Vector2{0.0f, 0.5f * kGravity * 0.35f * t * t};
        engine::RectTransform* piece = pieces_[static_cast<std::size_t>(i)];
        piece->SetAnchoredPosition(at);
        // Neighbouring pieces spin in opposite directions, at 360 to 640 degrees per second. The
        // 57.29578 below turns the angle from radians to degrees, so the pieces also start out
        // turned differently.
        const float spin = (i % 2 == 0 ? 1.0f : -1.0f) * (360.0f + 70.0f * static_cast<float>(i % 5));
        piece->SetLocalRotation(engine::quat::Euler(0.0f, 0.0f, spin * t + angle * 57.29578f));
        // A flutter: the piece turns edge-on and back as it tumbles.
        const float flutter = 0.35f + 0.65f * std::abs(std::cos(6.0f * t + angle));
        piece->SetLocalScale({flutter, 1.0f, 1.0f});
        engine::Color color = PieceColor(i);
        const float fadeFrom = kSeconds * 0.6f;
        // Opaque for the first 60% of the time, then fading evenly: half transparent at 80% and
        // gone at the end.
        color.a = t <= fadeFrom ? 1.0f : std::max(0.0f, 1.0f - (t - fadeFrom) / (kSeconds - fadeFrom));
        images_[static_cast<std::size_t>(i)]->SetColor(color);
    }
}

void Confetti::Stop() {
    Kill(case_);
    for (engine::RectTransform* piece : pieces_)
        if (piece != nullptr) piece->gameObject().SetActive(false);
}

bool Confetti::Running() const {
    // Stop clears case_, so this is false after a stop as well as before the first burst.
    return case_ != nullptr && case_->isActive;
}

int Confetti::Visible() const {
    int n = 0;
    for (engine::RectTransform* piece : pieces_)
        if (piece != nullptr && piece->gameObject().activeSelf()) ++n;
    return n;
}
