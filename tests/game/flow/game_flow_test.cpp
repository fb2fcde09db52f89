// The match from tap to play to the result pages and back: first run, level choice, the reward for
// the seconds survived across a revive, the victory and defeat guards, Home against Next, No
// thanks, the death and water heights, and a revive with no tile to stand on.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <regex>
#include <string>

#include "engine/core/world.h"
#include "framework/message/floating_message.h"
#include "monetization/ads_manager.h"
#include "tests/game/flow/flow_scene.h"
#include "tests/support/headless_world.h"

namespace {

using tt::test::AnswerTestVideo;
using tt::test::StartTestAds;

using Korvane::HexType;
using Korvane::Level;
using Korvane::PrefsSettings;
using tt::test::FlowScene;
using tt::test::FlowSceneSetup;
using tt::test::MakeLayer;
using tt::test::MakeLevel;
using tt::test::RingLayer;

// Plays matches through the controllers' static calls and checks pages, coins, the level counter
// and the map as simulated time is stepped. Build comes first, since it makes the scene and runs
// the first frame; Play then starts a match, Win or Lose ends it, and the result-page handlers
// lead back to the menu. Match state sits in statics and the saved values in PrefsSettings, so a
// test that builds twice calls Restart in between. A failed ASSERT inside a helper leaves the
// helper but not the test that called it.
class GameFlowTest : public tt::test::HeadlessWorld {
protected:
    // Builds the scene; the first frame runs the game controller's start (level behind the menu).
    void Build(FlowSceneSetup setup = {}, int levelId = 0) {
        spec_ = std::move(setup);
        scene_ = std::make_unique<FlowScene>(spec_);
        // The counter has to be saved before the first frame, because that is when the game
        // controller's start picks the level to build. The default of 0 also overwrites a counter
        // left by an earlier build in the same test.
        PrefsSettings::SetInt(PrefsSettings::Key::LevelId, levelId);
        StepFrame();
    }

    FlowScene& scene() { return *scene_; }
    const Level& LevelAt(int index) const { return spec_.levels[static_cast<std::size_t>(index)]; }
    // Compares just the number of storeys and the height of the lowest one, so the levels of a
    // test must differ in one of the two to be told apart. The level passed in needs at least one
    // layer, as back() is read from it.
    static bool IsBuilt(const Level& level) {
        return LevelController::level.has_value() &&
               LevelController::level->layers.size() == level.layers.size() &&
               LevelController::level->layers.back().offsetY == level.layers.back().offsetY;
    }

    void PlayerAtHeight(float y) {
        engine::Vector3 p = scene().player->transform().position();
        p.y = y;
        scene().player->transform().SetPosition(p);
    }

    // The director would report one opponent; the scene has none, so it is counted by hand.
    static void OneOpponent() {
        // The 2 counts the player along with the opponent, so one death brings the count to 1.
        LevelController::initialPlayersAmount = 2;
        LevelController::SetPlayersAmount(2);
    }

    // Tap to play and wait for the HUD.
    void Play() {
        GameController::OnGameStarted();
        StepSeconds(0.6);
        ASSERT_TRUE(scene().game->IsPageDisplayed());
    }

    // What the player's death does: one character fewer, then the defeat.
    static void PlayerDies() {
        LevelController::UpdatePlayersAmount(-1);
        LevelController::OnPlayerDied();
    }

    // Reports the victory directly and leaves the character count alone, so it also works in tests
    // that never called OneOpponent.
    void Win() {
        LevelController::OnAllEnemiesDied();
        StepSeconds(0.6);
        ASSERT_TRUE(scene().complete->IsPageDisplayed());
    }

    // The player is put 3 below the bottom floor before the death is counted. With one opponent
    // the count drops from 2 to 1, which would be a victory if the player were still near the
    // floor; at this depth the match goes on until OnPlayerDied fails it.
    void Lose() {
        PlayerAtHeight(LevelController::bottomFloorHeight - 3.0f);
        PlayerDies();
        StepSeconds(0.6);
        ASSERT_TRUE(scene().gameOver->IsPageDisplayed());
    }

    // Kept for the whole test because LevelAt and the spawn checks compare the running game with
    // it.
    FlowSceneSetup spec_;
    std::unique_ptr<FlowScene> scene_;
};

TEST_F(GameFlowTest, FirstRunGetsAGuestNicknameAndTheFirstLevelBehindTheMainMenu) {
    Build();
    const std::string nickname = PrefsSettings::GetString(PrefsSettings::Key::Nickname);
    std::smatch match;
    // The pattern admits exactly four digits, so stoi below cannot fail; the range check is
    // tighter and also rules out 1000 and 9999. The match points into nickname, which therefore
    // has to stay alive and unchanged.
    ASSERT_TRUE(std::regex_match(nickname, match, std::regex("Guest([0-9]{4})"))) << nickname;
    const int number = std::stoi(match[1]);
    EXPECT_GE(number, 1001);
    EXPECT_LE(number, 9998);

    EXPECT_TRUE(IsBuilt(LevelAt(0)));
    EXPECT_EQ(Korvane::HexMap::MapLayersList().size(), 3u) << "start storey and the level's two";
    EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());
    EXPECT_FALSE(LevelController::IsGameplayActive());
    EXPECT_EQ(PlayerBehaviour::Position(), spec_.spawnLayer.island.activeHexes.front().position);
    EXPECT_EQ(LevelController::PlayersAmount(), LevelController::initialPlayersAmount);

    // The next start keeps the saved name.
    scene_.reset();
    Restart();
    Build();
    EXPECT_EQ(PrefsSettings::GetString(PrefsSettings::Key::Nickname), nickname);
}

TEST_F(GameFlowTest, CounterPastTheLastLevelPlaysTheFirstAgain) {
    FlowSceneSetup setup;
    setup.levels.clear();
    // Each of the ten levels is a single ring at its own height, from 0 down to -9, which lets
    // IsBuilt tell the first from the rest.
    for (int i = 0; i < 10; ++i) setup.levels.push_back(MakeLevel({RingLayer(-static_cast<float>(i))}));
    // Ten levels have the indexes 0 to 9, so a counter of 10 is the first one past the end. The
    // level chosen wraps to index 0 while the counter itself stays at 10.
    Build(setup, 10);
    EXPECT_EQ(GameController::GetLevel(), &GameController::LevelDatabase()->levels[0]);
    EXPECT_TRUE(IsBuilt(LevelAt(0)));
    EXPECT_EQ(GameController::LevelNumber() + 1, 11) << "the screens show level 11";
}

TEST_F(GameFlowTest, RewardCountsTheWholeSecondsSurvivedBeforeAndAfterARevive) {
    Build();
    OneOpponent();
    int coinEvents = 0;
    GameController::OnCoinsChangedEvent.Add([&] { ++coinEvents; });
    Play();
    EXPECT_FALSE(scene().mainMenu->IsPageDisplayed());

    while (LevelController::survivedSeconds < 20.0f) StepFrame();
    Lose();
    // Read once Lose has returned and the timer has already stopped, so the two seconds stepped
    // next must leave exactly the same value.
    const float beforeDeath = LevelController::survivedSeconds;
    EXPECT_FALSE(scene().game->IsPageDisplayed());
    StepSeconds(2.0);
    EXPECT_EQ(LevelController::survivedSeconds, beforeDeath) << "the timer stops with the match";

    // The test ads have to be running before Continue is pressed; without them the press ends in
    // the network-error message and no revive.
    StartTestAds();
    GameController::OnContinueButtonPressed();
    ASSERT_TRUE(AnswerTestVideo(true));
    // The answer comes with the next drain of the ads queue, then the page takes 0.3 s to go.
    StepSeconds(0.35);
    ASSERT_TRUE(LevelController::IsGameplayActive());
    EXPECT_FALSE(scene().gameOver->IsPageDisplayed());
    EXPECT_TRUE(scene().game->IsPageDisplayed());
    EXPECT_FLOAT_EQ(PlayerBehaviour::Position().y, -6.0f) << "revived on a tile of the bottom storey";
    // The death had lowered the count from 2 to 1, and the revive puts the player back into it.
    EXPECT_EQ(LevelController::PlayersAmount(), 2);

    while (LevelController::survivedSeconds < 37.89f) StepFrame();
    EXPECT_NEAR(LevelController::survivedSeconds, 37.9f, 0.02f);
    // The reward is still the fractional time here; it becomes whole coins when it is paid.
    EXPECT_EQ(LevelController::LevelReward(), LevelController::survivedSeconds);
    Win();
    // About 37.9 seconds pay 37 coins, so the fraction is cut off and not rounded up to 38. The
    // single coin event shows that the earlier defeat paid nothing.
    EXPECT_EQ(GameController::Coins(), 37);
    EXPECT_EQ(coinEvents, 1);
    EXPECT_EQ(GameController::LevelNumber(), 0) << "the counter moves only when the page is left";
}

struct EndCase {
    // Distance downwards, subtracted from the bottom floor's height to place the player.
    float belowBottomFloor;
    bool completes;
};

TEST_F(GameFlowTest, LastOpponentGoneWinsOnlyWhileThePlayerIsNotFallingPastTheBottomFloor) {
    // The two depths lie on either side of the limit: at 0.9 below the floor the player still
    // wins, at 1.5 the fall counts as lost.
    const EndCase cases[] = {{0.9f, true}, {1.5f, false}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.belowBottomFloor << " below the bottom floor");
        Build();
        // Saved coins survive Restart, so the second case starts with what the first one earned
        // and only the difference can be checked.
        const int coins = GameController::Coins();
        OneOpponent();
        Play();
        // With Play's 0.6 s the match has run for at least 3 and less than 4 seconds, which pays 3
        // coins in the winning case.
        StepSeconds(3.0);
        // The opponent and the player fall together; the opponent's death comes first.
        PlayerAtHeight(LevelController::bottomFloorHeight - c.belowBottomFloor);
        // Going from 2 to 1 is enough to end the match; OnAllEnemiesDied has not been called yet
        // when the state is checked.
        LevelController::UpdatePlayersAmount(-1);
        EXPECT_EQ(LevelController::IsGameplayActive(), !c.completes);
        // Then the player's death: it fails the match that is still running, and does nothing after a
        // victory.
        PlayerDies();
        // A late victory report after both deaths must change nothing: a lost match stays lost,
        // and a won one is not paid a second time.
        LevelController::OnAllEnemiesDied();
        StepSeconds(0.7);
        EXPECT_EQ(scene().complete->IsPageDisplayed(), c.completes);
        EXPECT_EQ(scene().gameOver->IsPageDisplayed(), !c.completes);
        EXPECT_EQ(GameController::Coins() - coins, c.completes ? 3 : 0);
        scene_.reset();
        Restart();
    }
}

TEST_F(GameFlowTest, NextBuildsTheNextLevelAtOnceAndHomeAfterThePagesDelay) {
    FlowSceneSetup setup;
    // The three levels differ in storey count or height (two storeys, one at 0, one at -1), so
    // IsBuilt can recognise each.
    setup.levels = {MakeLevel({RingLayer(0.0f), RingLayer(-6.0f)}), MakeLevel({RingLayer(0.0f)}),
                    MakeLevel({RingLayer(-1.0f)})};
    Build(setup);
    int levelEvents = 0;
    GameController::OnLevelChangedEvent.Add([&] { ++levelEvents; });

    Play();
    Win();
    GameController::NextLevel();
    EXPECT_EQ(GameController::LevelNumber(), 1);
    EXPECT_EQ(levelEvents, 1);
    EXPECT_TRUE(IsBuilt(LevelAt(1))) << "built before the delay";
    EXPECT_FALSE(LevelController::IsGameplayActive());
    EXPECT_FALSE(scene().game->IsPageDisplayed());
    // Taken from the page itself, so the checks follow its setting. They bracket the moment: 0.03
    // s before the delay ends nothing has happened, and 0.05 s later, 0.02 s past it, the menu is
    // up.
    const float delay = scene().complete->HiddedPageDelay * GameController::kResultPageDelayFactor;
    StepSeconds(delay - 0.03f);
    EXPECT_FALSE(scene().mainMenu->IsPageDisplayed());
    StepSeconds(0.05);
    EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());

    Play();
    Win();
    GameController::OnHomeButtonPressed();
    // Unlike Next, Home leaves the counter and the map alone until the delay has run, then moves
    // both together with the menu.
    EXPECT_EQ(GameController::LevelNumber(), 1);
    EXPECT_TRUE(IsBuilt(LevelAt(1))) << "nothing is built before the delay";
    StepSeconds(delay - 0.03f);
    EXPECT_EQ(GameController::LevelNumber(), 1);
    StepSeconds(0.05);
    EXPECT_EQ(GameController::LevelNumber(), 2);
    EXPECT_EQ(levelEvents, 2);
    EXPECT_TRUE(IsBuilt(LevelAt(2)));
    EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());
    EXPECT_EQ(LevelController::survivedSeconds, 0.0f);
}

TEST_F(GameFlowTest, CountersSaturateAndSavedValuesOutOfRangeAreClamped) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Build();
    // The first scene has already read its coins, so the bad value is noticed by the next start,
    // after Restart.
    PrefsSettings::SetInt(PrefsSettings::Key::Coins, -3);
    StepFrame();
    scene_.reset();
    Restart();
    log.Clear();
    Build({}, kMax);
    EXPECT_EQ(GameController::Coins(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the saved Coins (-3) is outside"), 1);

    GameController::SetCoins(kMax - 1);
    // The plain sum would be 4 past the largest int, so the total has to stop at the limit instead
    // of wrapping.
    GameController::AddCoins(5);
    EXPECT_EQ(GameController::Coins(), kMax);
    // The amount is four times the int range, which is why it is given as 64 bits; the total stops
    // at 0.
    GameController::AddCoins(-std::int64_t{kMax} * 4);
    EXPECT_EQ(GameController::Coins(), 0);
    GameController::SetCoins(kMax);
    // Far more seconds than an int can hold, and converting such a float directly is undefined in
    // C++, so the award has to be limited before it becomes coins.
    LevelController::survivedSeconds = 1e30f;
    LevelController::AwardLevel();
    EXPECT_EQ(GameController::Coins(), kMax);

    OneOpponent();
    Play();
    Win();
    // The saved counter was the largest int, so the step to the next level must not overflow and
    // ends at the highest level number.
    GameController::NextLevel();
    EXPECT_EQ(GameController::LevelNumber(), GameController::kMaxLevelNumber);
    GameController::SetLevelNumber(kMax);
    EXPECT_EQ(GameController::LevelNumber(), GameController::kMaxLevelNumber);
    GameController::SetLevelNumber(-7);
    EXPECT_EQ(GameController::LevelNumber(), 0);
}

TEST_F(GameFlowTest, WithNoPlayableLevelPlayIsRefusedAndTheMenuStays) {
    FlowSceneSetup setup;
    setup.levels.clear();
    Build(setup);
    log.Clear();
    // Called directly because Play would assert that the HUD appears, and here it must not.
    GameController::OnGameStarted();
    StepSeconds(1.0);
    EXPECT_FALSE(LevelController::IsGameplayActive());
    EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());
    EXPECT_FALSE(scene().game->IsPageDisplayed());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no playable level; play is refused"), 1);
}

// A late press on a result page whose action lands inside the next match: the level is not rebuilt
// under the running match and the counter does not move.
TEST_F(GameFlowTest, ALevelLoadRequestedDuringAMatchIsRefused) {
    Build();
    OneOpponent();
    Play();
    const std::size_t storeys = Korvane::HexMap::MapLayersList().size();
    // The disabled cell is a marker: a rebuild would make it solid again, as the No thanks test
    // shows, so finding it still disabled proves the map was left alone.
    Korvane::Hex* cell = FlowScene::Cell(1, {0, 0});
    cell->ChangeHexState(HexState::Disabled, true);
    log.Clear();
    GameController::OnHomeButtonPressed();
    GameController::NextLevel();
    // Gives Home's delayed action time to land, so that both requests have been refused when the
    // two warnings are counted.
    StepSeconds(1.0);
    EXPECT_TRUE(LevelController::IsGameplayActive());
    EXPECT_EQ(GameController::LevelNumber(), 0);
    EXPECT_EQ(Korvane::HexMap::MapLayersList().size(), storeys);
    EXPECT_FALSE(FlowScene::Solid(*FlowScene::Cell(1, {0, 0}))) << "the storeys are the match's own";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "during a match is refused"), 2);
    EXPECT_TRUE(scene().game->IsPageDisplayed());
}

TEST_F(GameFlowTest, NoThanksRebuildsTheSameLevelBehindTheMainMenu) {
    // A counter other than 0 shows that the same level is kept, and not that the game fell back to
    // the first.
    Build({}, 4);
    Play();
    Korvane::Hex* cell = FlowScene::Cell(1, {0, 0});
    cell->ChangeHexState(HexState::Disabled, true);
    Lose();

    GameController::OnNoThanksButtonPressed();
    StepSeconds(0.15);
    EXPECT_FALSE(scene().mainMenu->IsPageDisplayed()) << "the page's hide delay runs first";
    EXPECT_FALSE(FlowScene::Solid(*FlowScene::Cell(1, {0, 0})));
    // The two waits add up to 0.3 s. Halfway the broken cell is still broken, so the rebuild
    // belongs to the end of the delay and not to the press.
    StepSeconds(0.15);
    EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());
    EXPECT_EQ(GameController::LevelNumber(), 4);
    EXPECT_FALSE(LevelController::IsGameplayActive());
    EXPECT_EQ(LevelController::survivedSeconds, 0.0f);
    EXPECT_TRUE(FlowScene::Solid(*FlowScene::Cell(1, {0, 0}))) << "the storeys are whole again";
}

TEST_F(GameFlowTest, ContinueWithoutAFinishedVideoTakesTheNoThanksPath) {
    // No ads front at all (the network-error message), and the test video closed early.
    for (const bool withTestAds : {false, true}) {
        SCOPED_TRACE(withTestAds);
        Restart();
        log.Clear();
        Build();
        if (withTestAds) StartTestAds();
        Play();
        Lose();
        GameController::OnContinueButtonPressed();
        if (withTestAds) {
            ASSERT_TRUE(AnswerTestVideo(false));
        }
        StepFrame();
        EXPECT_EQ(log.Contains(Korvane::AdsManager::kNetworkErrorMessage), !withTestAds);
        if (!withTestAds) {
            // The error is read over the game-over page before it leaves.
            StepSeconds(Korvane::FloatingMessage::kReadSeconds - 0.05f);
            EXPECT_TRUE(scene().gameOver->IsPageDisplayed());
            EXPECT_FALSE(scene().gameOver->IsPageLeaving());
            StepSeconds(0.05);
        }
        StepSeconds(0.3);
        EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());
        EXPECT_FALSE(scene().game->IsPageDisplayed());
        EXPECT_FALSE(LevelController::IsGameplayActive());
    }
    EXPECT_EQ(GameController::LevelNumber(), 0);
}

TEST_F(GameFlowTest, ReviveWithNoTileOnTheBottomStoreyRebuildsTheLevelInstead) {
    FlowSceneSetup setup;
    // The bottom storey consists of two Border cells and nothing else, and those do not count as
    // tiles to revive on.
    setup.levels = {MakeLevel(
        {RingLayer(0.0f), MakeLayer(-6.0f, {{{0, 0}, HexType::Border}, {{1, 0}, HexType::Border}})})};
    Build(setup);
    Play();
    Lose();
    StartTestAds();
    GameController::OnContinueButtonPressed();
    ASSERT_TRUE(AnswerTestVideo(true));
    // The answer comes with the next drain of the ads queue, then the page takes 0.3 s to go.
    StepSeconds(0.35);
    EXPECT_TRUE(log.Contains("[LevelController]: the bottom storey has no tile to revive on"));
    EXPECT_FALSE(LevelController::IsGameplayActive());
    EXPECT_FALSE(scene().game->IsPageDisplayed()) << "no HUD over a stopped match";
    // The failed revive goes on to rebuild the level, and the menu needs this further wait to
    // appear.
    StepSeconds(0.3);
    EXPECT_TRUE(scene().mainMenu->IsPageDisplayed());
    EXPECT_EQ(GameController::LevelNumber(), 0);
}

struct HeightCase {
    // Listed from the top down, so the last entry is the bottom floor.
    std::vector<float> storeys;
    float disableHeight;
    float waterHeight;
};

TEST_F(GameFlowTest, DeathHeightAndWaterFollowTheLevelsStoreys) {
    // In both rows the water lies 3 above the death height (-23 and -20, -5 and -2). The death
    // height is no fixed distance under the bottom floor: 11 below it with three storeys, 5 with
    // one.
    const HeightCase cases[] = {{{0.0f, -6.0f, -12.0f}, -23.0f, -20.0f}, {{0.0f}, -5.0f, -2.0f}};
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storeys.size() << " storeys");
        FlowSceneSetup setup;
        std::vector<Korvane::Layer> layers;
        for (float y : c.storeys) layers.push_back(RingLayer(y));
        setup.levels = {MakeLevel(layers)};
        Build(setup);
        EXPECT_FLOAT_EQ(LevelController::DisableHeight(), c.disableHeight);
        EXPECT_EQ(scene().water->position(), engine::Vector3(0.0f, c.waterHeight, 0.0f));
        EXPECT_FLOAT_EQ(LevelController::bottomFloorHeight, c.storeys.back());
        scene_.reset();
        Restart();
    }
}

TEST_F(GameFlowTest, PlayersAmountStaysWithinTheMatchsCharacters) {
    Build();
    int events = 0;
    LevelController::OnPlayerAmountChangedEvent.Add([&] { ++events; });
    LevelController::initialPlayersAmount = 3;
    LevelController::SetPlayersAmount(3);
    // The match has 3 characters at most, so 3 + 1 stays 3, and the later 3 - 5 stops at 0. The
    // three calls raise two events in all.
    LevelController::UpdatePlayersAmount(+1);
    EXPECT_EQ(LevelController::PlayersAmount(), 3);
    LevelController::UpdatePlayersAmount(-5);
    EXPECT_EQ(LevelController::PlayersAmount(), 0);
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(scene().complete->IsPageDisplayed()) << "no victory while the match is not running";
}

}  // namespace
