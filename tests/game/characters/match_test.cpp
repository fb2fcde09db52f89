// Whole matches headless: the shipped game scene with ten opponents, the player steered by a held
// stick toward standing tiles, run on simulated time until the flow ends the match one way or the
// other. Opponents must plan, walk, pick bricks, rebuild gaps, fall and die along the way.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/characters/ai_controller.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/ui_controller.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "tests/support/headless_world.h"

namespace {

struct MatchReport {
    bool started = false;
    bool ended = false;
    bool playerDied = false;
    int initialOpponents = 0;
    int opponentsLeft = 0;
    int playersLeft = 0;
    int mostBricksCarried = 0;
    int opponentsThatPlanned = 0;
    int cellsRebuilt = 0;
    int cellsDropped = 0;
    double seconds = 0.0;
    std::string page;
};

class MatchTest : public tt::test::HeadlessWorld {
protected:
    // Steers toward a standing cell of the player's storey a couple of cells away whose neighbours all
    // stand (so the way there stays on the island), preferring cells with a brick; chosen anew every
    // half second, so the player keeps running like a person would.
    static bool Inland(const Korvane::Hex& hex) {
        int standing = 0;
        hex.ForEachNeighbour(
            [&standing](Korvane::Hex* n) { standing += n->State() == HexState::Active ? 1 : 0; }, true);
        return standing == 6;
    }

    void Steer(engine::Vector2& heading, double& nextChoice) {
        PlayerBehaviour* player = PlayerBehaviour::instance;
        if (player == nullptr || player->floatingJoystick == nullptr) return;
        if (engine::Time::timeAsDouble() < nextChoice) return;
        nextChoice = engine::Time::timeAsDouble() + 0.4;
        const engine::Vector3 at = player->transform().position();
        Korvane::MapLayer* layer = player->CurrentLayer();
        Korvane::Hex* best = nullptr;
        float bestScore = 1e9f;
        if (layer != nullptr) {
            for (Korvane::Hex* hex : layer->Map()) {
                if (hex->State() != HexState::Active || !Inland(*hex)) continue;
                const float dx = hex->worldPos.x - at.x, dz = hex->worldPos.z - at.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d < 0.9f || d > 4.0f) continue;
                const float score =
                    std::fabs(d - 1.8f) - (hex->HasBrick() ? 1.0f : 0.0f) + engine::Random::value() * 0.6f;
                if (score < bestScore) {
                    bestScore = score;
                    best = hex;
                }
            }
        }
        if (best != nullptr) {
            const engine::Vector2 d(best->worldPos.x - at.x, best->worldPos.z - at.z);
            heading = d / std::sqrt(d.x * d.x + d.y * d.y);
        } else {
            heading = {-heading.y, heading.x};
        }
        player->floatingJoystick->SetSimulatedInput(heading);
    }

    // `watching`: the player hovers off the map, frozen, and the opponents play the match out.
    MatchReport PlayOneMatch(double limitSeconds, bool watching = false) {
        MatchReport report;
        tt::scenes::RegisterGameScenes();
        EXPECT_TRUE(tt::scenes::StartGame());
        for (int i = 0; i < 600 && (GameController::instance == nullptr || !LevelController::level); ++i)
            StepFrame();
        if (GameController::instance == nullptr || PlayerBehaviour::instance == nullptr) return report;
        StepSeconds(1.0);
        report.initialOpponents = AIController::AliveEnemiesAmount();

        GameController::OnGameStarted();
        report.started = LevelController::IsGameplayActive();
        if (watching) {
            PlayerBehaviour::instance->DisableInput();
            PlayerBehaviour::instance->SetIsKinematic(true);
            PlayerBehaviour::instance->transform().SetPosition({200.0f, 8.0f, 200.0f});
        }
        engine::Vector2 heading(0.0f, 1.0f);
        double nextChoice = 0.0;
        std::vector<EnemyBehaviour*> planned;
        const double start = engine::Time::timeAsDouble();
        // States seen per cell, to count drops and rebuilds.
        std::vector<std::pair<Korvane::Hex*, HexState>> states;
        for (Korvane::MapLayer* layer : Korvane::HexMap::MapLayersList())
            for (Korvane::Hex* hex : layer->Map()) states.emplace_back(hex, hex->State());

        while (LevelController::IsGameplayActive() && engine::Time::timeAsDouble() - start < limitSeconds) {
            if (!watching) Steer(heading, nextChoice);
            StepFrame();
            for (EnemyBehaviour* enemy : AIController::EnemiesList()) {
                report.mostBricksCarried =
                    std::max(report.mostBricksCarried, enemy->backpack->GetBricksAmount());
                if (enemy->HasPath() && std::find(planned.begin(), planned.end(), enemy) == planned.end())
                    planned.push_back(enemy);
            }
            for (auto& [hex, seen] : states) {
                if (hex->State() == seen) continue;
                if (hex->State() == HexState::Disabled) ++report.cellsDropped;
                if (hex->State() == HexState::Active) ++report.cellsRebuilt;
                seen = hex->State();
            }
        }
        report.seconds = engine::Time::timeAsDouble() - start;
        report.ended = !LevelController::IsGameplayActive();
        report.playerDied = PlayerBehaviour::instance->IsDied();
        report.opponentsLeft = AIController::AliveEnemiesAmount();
        report.playersLeft = LevelController::PlayersAmount();
        report.opponentsThatPlanned = static_cast<int>(planned.size());
        if (PlayerBehaviour::instance->floatingJoystick != nullptr)
            PlayerBehaviour::instance->floatingJoystick->ClearSimulatedInput();
        // Let the flow show its result page.
        StepSeconds(2.0);
        report.page = UIController::CurrentPageName();
        return report;
    }
};

TEST_F(MatchTest, MatchesRunToTheirEndThroughTheFlowOverSeveralSeeds) {
    int completed = 0;
    int failed = 0;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::ApplicationOptions options = DefaultOptions();
        options.seed = seed;
        Restart(options);
        log.Clear();
        const MatchReport r = PlayOneMatch(600.0);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.initialOpponents, 10);
        EXPECT_TRUE(r.ended) << "still running after " << r.seconds << " s";
        // An opponent whose first storey has no brick waits for its tile to drop; one that falls
        // off the start island before its first plan never needs one.
        EXPECT_GE(r.opponentsThatPlanned, 8);
        EXPECT_GT(r.mostBricksCarried, 0);
        EXPECT_GT(r.cellsDropped, 20);
        EXPECT_EQ(r.playersLeft, r.opponentsLeft + (r.playerDied ? 0 : 1));
        if (r.playerDied) {
            ++failed;
            EXPECT_EQ(r.page, "UIGameOver");
        } else {
            ++completed;
            EXPECT_LE(r.playersLeft, 1);
            EXPECT_EQ(r.opponentsLeft, 0);
            EXPECT_EQ(r.page, "UIComplete");
        }
        // The start-up list names the ads module, which this build does not have yet.
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Error &&
                line.text.find("unknown module kind") == std::string::npos)
                ADD_FAILURE() << line.text;
        std::printf(
            "seed %u: %s after %.1f s, %d of 10 opponents left, %d cells dropped, %d rebuilt, up to %d "
            "bricks\n",
            seed, r.playerDied ? "failed" : "completed", r.seconds, r.opponentsLeft, r.cellsDropped,
            r.cellsRebuilt, r.mostBricksCarried);
    }
    EXPECT_EQ(completed + failed, 4);
}

TEST_F(MatchTest, OpponentsLeftToThemselvesFallAndDieUntilTheLevelCompletes) {
    for (const std::uint32_t seed : {5u, 6u}) {
        engine::ApplicationOptions options = DefaultOptions();
        options.seed = seed;
        Restart(options);
        log.Clear();
        const MatchReport r = PlayOneMatch(900.0, true);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(r.started);
        EXPECT_TRUE(r.ended) << "still running after " << r.seconds << " s with " << r.opponentsLeft
                             << " opponents";
        EXPECT_EQ(r.opponentsLeft, 0);
        EXPECT_EQ(r.playersLeft, 1);
        EXPECT_FALSE(r.playerDied);
        EXPECT_EQ(r.page, "UIComplete");
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Error &&
                line.text.find("unknown module kind") == std::string::npos)
                ADD_FAILURE() << line.text;
        std::printf(
            "seed %u, opponents alone: %s after %.1f s, %d cells dropped, %d rebuilt, up to %d bricks\n",
            seed, r.ended ? "completed" : "still running", r.seconds, r.cellsDropped, r.cellsRebuilt,
            r.mostBricksCarried);
    }
}

}  // namespace
