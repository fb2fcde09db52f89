// The opponent director, its route search with a brick budget, the nicknames and the opponents'
// planning.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/animator.h"
#include "engine/render/text_label_3d.h"
#include "game/characters/nicknames_database.h"
#include "game/world/hex_dictionary.h"
#include "tests/game/characters/character_scene.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::HexType;
using tt::test::CellList;
using tt::test::CharacterScene;
using tt::test::CharacterSceneSetup;

// Registers a storey of bare cells (no tiles) and returns it.
Korvane::MapLayer& BareLayer(const CellList& cells, float offsetY = 0.0f) {
    // These cells get no tile object, so a search over this storey can rely only on coordinates
    // and cell types.
    Korvane::HexDictionary map;
    for (const auto& [cell, type] : cells)
        map.Add(ActiveHex(Korvane::HexGrid::CellPosition(cell, offsetY), cell, type));
    // The map takes ownership of the storey here; the reference handed back only borrows it, so it
    // must not be used once the map has been cleared.
    return *Korvane::HexMap::InitLayers(std::make_unique<Korvane::MapLayer>(std::move(map), offsetY));
}

// Turns cells into coordinates, so that a wrong route is compared and printed by value and not by
// address. An empty route gives an empty list.
std::vector<engine::Vector2Int> Coords(const std::vector<Korvane::Hex*>& route) {
    std::vector<engine::Vector2Int> out;
    for (const Korvane::Hex* hex : route) out.push_back(hex->GridHexCoords());
    return out;
}

class RouteTest : public tt::test::HeadlessWorld {};

// A Border cell stands for a missing tile: the search may step on it, but pays one brick each
// time. The route lists the cells to walk to, so it leaves out the start and ends with the goal.
// With (0, 0), a gap at (1, 0) and the goal at (2, 0), one brick buys the route (1, 0), (2, 0).
TEST_F(RouteTest, MissingCellsCostOneBrickEach) {
    const HexType G = HexType::Ground, B = HexType::Border;
    struct Case {
        const char* name;
        CellList cells;
        int bricks;
        bool found;
        std::vector<engine::Vector2Int> route;
    };
    // The same five cells are searched with no brick and with three. Without bricks the only way
    // is the three steps through (0, 1) and (1, 1); with bricks the two steps over the gap win, so
    // the search prefers the shorter route to saving bricks. Two gaps with one brick must fail
    // outright, not give a route that stops half way.
    const std::vector<Case> cases = {
        {"gap, one brick", {{{0, 0}, G}, {{1, 0}, B}, {{2, 0}, G}}, 1, true, {{1, 0}, {2, 0}}},
        {"gap, no brick", {{{0, 0}, G}, {{1, 0}, B}, {{2, 0}, G}}, 0, false, {}},
        {"gap, no brick, a way round",
         {{{0, 0}, G}, {{1, 0}, B}, {{2, 0}, G}, {{0, 1}, G}, {{1, 1}, G}},
         0,
         true,
         {{0, 1}, {1, 1}, {2, 0}}},
        {"gap, bricks: the short way over it",
         {{{0, 0}, G}, {{1, 0}, B}, {{2, 0}, G}, {{0, 1}, G}, {{1, 1}, G}},
         3,
         true,
         {{1, 0}, {2, 0}}},
        {"two gaps, one brick", {{{0, 0}, G}, {{1, 0}, B}, {{2, 0}, B}, {{3, 0}, G}}, 1, false, {}},
        {"two gaps, two bricks",
         {{{0, 0}, G}, {{1, 0}, B}, {{2, 0}, B}, {{3, 0}, G}},
         2,
         true,
         {{1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        // Drops the storey of the previous case; the cells of all cases share coordinates such as
        // (0, 0) and must not mix.
        Korvane::HexMap::Clear();
        Korvane::MapLayer& layer = BareLayer(c.cells);
        Korvane::Hex* start = layer.GetHex({0, 0});
        // The goal is the far end of the row: (2, 0), or (3, 0) when the row has two gaps.
        Korvane::Hex* goal = layer.GetHex({3, 0}) != nullptr ? layer.GetHex({3, 0}) : layer.GetHex({2, 0});
        // A new list for each case, so that the empty route expected of a failed search cannot be
        // hidden by cells from the case before.
        std::vector<Korvane::Hex*> route;
        EXPECT_EQ(AIController::FindRouteToHex(start, goal, c.bricks, route), c.found) << c.name;
        EXPECT_EQ(Coords(route), c.route) << c.name;
        // The overload that returns an optional must agree with the one that fills a list: it
        // holds a value exactly when a route was found.
        EXPECT_EQ(AIController::FindRouteToHex(start, goal, c.bricks).has_value(), c.found) << c.name;
    }
}

// Standing on the goal already counts as success with nothing to walk, while a null start or goal
// counts as failure. Callers therefore have to look at the result and not only at whether the
// route is empty.
TEST_F(RouteTest, SameCellGivesAnEmptyRouteAndNoCellGivesNone) {
    Korvane::MapLayer& layer = BareLayer({{{0, 0}, HexType::Ground}, {{1, 0}, HexType::Ground}});
    Korvane::Hex* h = layer.GetHex({0, 0});
    // The list starts with one cell in it on purpose: it can only end up empty if the search
    // clears what the caller passed in.
    std::vector<Korvane::Hex*> route{h};
    EXPECT_TRUE(AIController::FindRouteToHex(h, h, 3, route));
    EXPECT_TRUE(route.empty());
    EXPECT_FALSE(AIController::FindRouteToHex(nullptr, h, 3, route));
    EXPECT_FALSE(AIController::FindRouteToHex(h, nullptr, 3, route));
}

TEST_F(RouteTest, TheLastCellTheSearchMeetsIsFound) {
    // A line of cells: the far end is the last one the search reaches.
    CellList cells;
    // Cells run from x = 0 to x = 39, each joined only to the ones beside it, so the route has 39
    // steps once the start is left out.
    for (int x = 0; x < 40; ++x) cells.push_back({{x, 0}, HexType::Ground});
    Korvane::MapLayer& layer = BareLayer(cells);
    std::vector<Korvane::Hex*> route;
    ASSERT_TRUE(AIController::FindRouteToHex(layer.GetHex({0, 0}), layer.GetHex({39, 0}), 0, route));
    ASSERT_EQ(route.size(), 39u);
    EXPECT_EQ(route.back()->GridHexCoords(), engine::Vector2Int(39, 0));
    // And the search keeps its memory between calls.
    ASSERT_TRUE(AIController::FindRouteToHex(layer.GetHex({39, 0}), layer.GetHex({0, 0}), 0, route));
    // The way back needs the same 39 steps, and the list still held the first route when it was
    // passed in. Leftovers from the first search, in the list or in the search's own memory, would
    // change the count.
    EXPECT_EQ(route.size(), 39u);
}

class NicknamesTest : public tt::test::HeadlessWorld {};

// A name counts only once a separator follows it. In "Ada;Bo;Ada;Dee" the first Ada and Bo are
// added, the second Ada is skipped as a duplicate, and Dee is dropped because no separator closes
// it; the logged counts of 2 and 1 do not include Dee at all.
TEST_F(NicknamesTest, ImportKeepsNamesEndedBySeparatorsOnce) {
    NicknamesDatabase database;
    database.ParseNamesAndAddToDB("Ada;Bo;Ada;Dee");
    EXPECT_EQ(database.nicknames, (std::vector<std::string>{"Ada", "Bo"}));
    EXPECT_TRUE(log.Contains("Names added: 2. Names skiped: 1"));
}

// Two worlds are run one after the other in the same process. In both the director must have the
// names at hand, without the import's "Names added" message reaching the log.
TEST_F(NicknamesTest, TheShippedListIsImportedOncePerProcessAndQuietly) {
    for (int world = 0; world < 2; ++world) {
        if (world > 0) Restart();
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(8, 8, 8, false);
        const AIController& director = engine::GameObject::Create("AI").AddComponent<AIController>();
        EXPECT_GE(director.nicknamesDatabase.nicknames.size(), 60u);
        EXPECT_FALSE(log.Contains("Names added")) << "world " << world;
    }
    // Comparing addresses shows that both calls give the one shared list and not two equal copies.
    EXPECT_EQ(&NicknamesDatabase::Shipped(), &NicknamesDatabase::Shipped());
}

// Asking for as many names as there are, or more, gives the whole list in its own order; asking
// for fewer gives a draw without repeats.
TEST_F(NicknamesTest, DrawsAreDistinctOrTheWholeList) {
    NicknamesDatabase ten;
    for (int i = 0; i < 10; ++i) ten.nicknames.push_back("n" + std::to_string(i));
    // Exactly ten out of ten is not yet a shortage, so the error count is checked before the
    // request for eleven, which does log a message.
    EXPECT_EQ(ten.GetRandomUniqueNicks(10), ten.nicknames);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(ten.GetRandomUniqueNicks(11), ten.nicknames);
    EXPECT_TRUE(
        log.Contains("[Nicknames DB] Amount of names in datatbase(10) is less than asked amount: 11"));
    EXPECT_TRUE(ten.GetRandomUniqueNicks(0).empty());
    // A negative amount is treated like zero and gives no names; it must not turn into a huge
    // unsigned count.
    EXPECT_TRUE(ten.GetRandomUniqueNicks(-2).empty());

    const NicknamesDatabase shipped = NicknamesDatabase::Load();
    ASSERT_GE(shipped.nicknames.size(), 60u);
    // A set drops repeats, so equal sizes mean that the list itself holds no name twice. The draws
    // below could not be distinct by name otherwise.
    EXPECT_EQ(std::set<std::string>(shipped.nicknames.begin(), shipped.nicknames.end()).size(),
              shipped.nicknames.size());
    // The largest draw, 50, stays below the 60 names asserted above, so every round asks for part
    // of the list and never gets the whole list back.
    for (const int n : {1, 10, 30, 31, 50}) {
        const auto names = shipped.GetRandomUniqueNicks(n);
        ASSERT_EQ(names.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << n;
        for (const auto& name : names)
            EXPECT_NE(std::find(shipped.nicknames.begin(), shipped.nicknames.end(), name),
                      shipped.nicknames.end());
    }
}

// Each test calls Build for a loaded scene and then reaches the opponents through the director's
// static list. Gameplay is off until a test switches it on, which lets a test set bricks and
// delays before an opponent acts.
class OpponentsTest : public tt::test::HeadlessWorld {
protected:
    // May be called several times in one test. The order matters: the old scene goes first, then
    // the world restarts, then a new scene is made and given one frame before the level is loaded.
    // The last 0.3 seconds let the loaded scene run before the test looks at it.
    void Build(CharacterSceneSetup setup) {
        if (scene != nullptr) {
            scene.reset();
            Restart();  // a fresh run: the director, like on a phone, exists once per run
        }
        scene = std::make_unique<CharacterScene>(setup);
        StepFrame();
        scene->Load();
        StepSeconds(0.3);
    }
    // Null until the first Build, which is how Build knows that there is no earlier run to end.
    std::unique_ptr<CharacterScene> scene;
};

// A start island of `cells` ground cells in a row at height 7. Doubling x leaves a free coordinate
// between them: three cells lie at x = 0, 2 and 4.
Korvane::Layer SpawnOf(int cells) {
    CellList list;
    for (int x = 0; x < cells; ++x) list.push_back({{x * 2, 0}, HexType::Ground});
    return tt::test::MakeLayer(7.0f, list);
}

// The wish is raised to at least one and then cut to the island's cells less one. Ten wished on
// six cells gives 5 and none wished on six cells gives 1, but on a single cell even a wish of 1
// gives 0, because the island's limit comes last.
TEST_F(OpponentsTest, CountFollowsTheWishAndTheStartIsland) {
    struct Case {
        int botsAmount;
        int islandCells;
        int opponents;
    };
    for (const Case c : {Case{0, 6, 1}, Case{10, 6, 5}, Case{3, 6, 3}, Case{1, 1, 0}, Case{0, 1, 0}}) {
        CharacterSceneSetup setup;
        setup.spawnLayer = SpawnOf(c.islandCells);
        setup.botsAmount = c.botsAmount;
        // Stays at 2 while up to five opponents are expected, so this number must not limit how
        // many appear.
        setup.enemies = 2;
        Build(setup);
        EXPECT_EQ(AIController::AliveEnemiesAmount(), c.opponents) << c.botsAmount << " on " << c.islandCells;
        // Stops the test on a wrong size, since the loop below indexes the list up to the expected
        // count.
        ASSERT_EQ(AIController::EnemiesList().size(), static_cast<std::size_t>(c.opponents));
        EXPECT_EQ(LevelController::PlayersAmount(), c.opponents + 1);
        std::set<std::string> names;
        for (int i = 0; i < c.opponents; ++i) {
            const EnemyBehaviour& enemy = *AIController::EnemiesList()[static_cast<std::size_t>(i)];
            // Opponent i stands on island cell i + 1, so cell 0 stays free of opponents; this is
            // also why one cell is taken off the limit.
            const engine::Vector3 expected =
                setup.spawnLayer.island.activeHexes[static_cast<std::size_t>(i + 1)].position;
            EXPECT_LT(engine::vec::Distance(enemy.transform().position(), expected), 0.1f);
            names.insert(enemy.nicknameText->text());
        }
        EXPECT_EQ(names.size(), static_cast<std::size_t>(c.opponents));
        // Giving the opponents back must both empty the director's list and leave no active
        // "Enemy" object in the scene.
        AIController::ReturnToPoolEnemies();
        EXPECT_TRUE(AIController::EnemiesList().empty());
        EXPECT_EQ(CharacterScene::ActiveObjects("Enemy"), 0);
    }
}

// With five bricks or fewer an opponent plans only towards a brick; from six on it plans a route
// without one. So five bricks on a storey with none lying about give no path, while six give one.
TEST_F(OpponentsTest, FiveBricksHuntSixRoam) {
    struct Case {
        int bricks;
        bool brickOnStorey;
        bool plans;
    };
    for (const Case c :
         {Case{5, false, false}, Case{6, false, true}, Case{5, true, true}, Case{0, true, true}}) {
        CharacterSceneSetup setup;
        setup.botsAmount = 1;
        Build(setup);
        EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
        enemy.backpack->SetBricks(c.bricks);
        // Not (1, 0): the opponent starts there.
        Korvane::Hex* brickCell = CharacterScene::Cell(0, {-1, 0});
        if (c.brickOnStorey) {
            TilePickup* brick = Korvane::PoolHandler::GetBrick();
            ASSERT_NE(brick, nullptr);
            brick->LayOnTile(*brickCell, false);
        }
        // Called directly while gameplay is off, so the result comes from this one planning call
        // and not from the opponent's own steps.
        enemy.RecalculatePath();
        EXPECT_EQ(enemy.HasPath(), c.plans) << c.bricks << " " << c.brickOnStorey;
        EXPECT_TRUE(enemy.IsWaiting());
        // A hunting route must end on the cell where the brick lies, not just somewhere near it.
        if (c.plans && c.brickOnStorey) {
            ASSERT_FALSE(enemy.Path().empty());
            EXPECT_EQ(enemy.Path().back(), brickCell);
        }
        // An opponent without a plan has to stand still even while gameplay runs: half a second
        // may shift it by less than 0.05.
        if (!c.plans) {
            LevelController::SetIsGameplayActive(true);
            const engine::Vector3 at = enemy.transform().position();
            StepSeconds(0.5);
            EXPECT_LT(engine::vec::Distance(enemy.transform().position(), at), 0.05f);
            LevelController::SetIsGameplayActive(false);
        }
    }
}

// Having found nothing to hunt must not be final. The brick turns up either by being laid later or
// by its tile being raised again under it, and in both cases the opponent must have a route one
// step afterwards.
TEST_F(OpponentsTest, AHunterWithNoBrickInSightHeadsForOneLaidOrRaisedLater) {
    for (const bool raised : {false, true}) {
        CharacterSceneSetup setup;
        setup.botsAmount = 1;
        Build(setup);
        EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
        // With no delay a new plan can show in the very next step; a longer one would hold back
        // the result checked after a single 0.02 second step.
        enemy.aiSettings.thinkingDelay = 0.0f;
        enemy.backpack->SetBricks(0);
        Korvane::Hex* brickCell = CharacterScene::Cell(0, {-1, 0});
        if (raised) {
            // The brick lies on a missing tile, which does not count until the tile stands again.
            TilePickup* brick = Korvane::PoolHandler::GetBrick();
            ASSERT_NE(brick, nullptr);
            brick->LayOnTile(*brickCell, false);
            // The tile is taken away only after the brick was laid, so the brick is already on its
            // cell when the tile comes back.
            brickCell->SetState(HexState::Disabled);
        }
        LevelController::SetIsGameplayActive(true);
        // Gives the opponent time to search in vain, so that the later route can only come from
        // the change made below.
        StepFrames(3);
        EXPECT_FALSE(enemy.HasPath()) << raised;
        if (raised) {
            brickCell->SetState(HexState::Active);
        } else {
            TilePickup* brick = Korvane::PoolHandler::GetBrick();
            ASSERT_NE(brick, nullptr);
            brick->LayOnTile(*brickCell, false);
        }
        StepFrame(0.02);
        ASSERT_TRUE(enemy.HasPath()) << raised;
        ASSERT_FALSE(enemy.Path().empty());
        EXPECT_EQ(enemy.Path().back(), brickCell) << raised;
        LevelController::SetIsGameplayActive(false);
    }
}

// With a zero delay, planning and the first move share one physics step. Before it the index is
// -1, meaning that no route is being followed.
TEST_F(OpponentsTest, NoThinkingDelayWalksInTheSameStep) {
    CharacterSceneSetup setup;
    setup.botsAmount = 1;
    Build(setup);
    EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
    enemy.aiSettings.thinkingDelay = 0.0f;
    enemy.backpack->SetBricks(6);
    LevelController::SetIsGameplayActive(true);
    ASSERT_EQ(enemy.CurrentIndex(), -1);
    const engine::Vector3 before = enemy.transform().position();
    StepFrame(0.02);
    ASSERT_TRUE(enemy.HasPath());
    ASSERT_FALSE(enemy.Path().empty());
    EXPECT_FALSE(enemy.IsWaiting());
    // The first step of the route is taken in this physics step: the first cell is reached, or the
    // opponent runs towards it.
    const engine::Vector3 first = enemy.Path().front()->worldPos;
    // Index 0 means the first cell is still ahead; a higher one means it was already reached,
    // which can happen within the step if that cell is very close.
    const bool reachedFirst = enemy.CurrentIndex() > 0;
    // Three signs are needed together: the index is still 0, the running animation is on and the
    // distance to the first cell has shrunk. The animation alone would not prove movement in the
    // right direction.
    const bool runsToFirst =
        enemy.CurrentIndex() == 0 &&
        enemy.Animator()->GetBool(BaseCharacterBehaviour::ANIMATOR_PARAM_MOVEMENT_HASH) &&
        engine::vec::Distance(enemy.transform().position(), first) < engine::vec::Distance(before, first);
    EXPECT_TRUE(reachedFirst || runsToFirst) << "index " << enemy.CurrentIndex();
}

// With a delay of 0.3 seconds the opponent still waits after the first 0.02, and no longer does
// after 0.35 more, 0.37 in all.
TEST_F(OpponentsTest, ThinkingDelayHoldsTheFirstStep) {
    CharacterSceneSetup setup;
    setup.botsAmount = 1;
    Build(setup);
    EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
    enemy.aiSettings.thinkingDelay = 0.3f;
    enemy.backpack->SetBricks(6);
    LevelController::SetIsGameplayActive(true);
    StepFrame(0.02);
    EXPECT_TRUE(enemy.IsWaiting());
    StepSeconds(0.35);
    EXPECT_FALSE(enemy.IsWaiting());
}

// An opponent that is blocked on its way must notice and go back to waiting for a new plan, not
// push against the obstacle forever.
TEST_F(OpponentsTest, AnOpponentThatMakesNoHeadwayPlansAgain) {
    CharacterSceneSetup setup;
    setup.botsAmount = 1;
    Build(setup);
    EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
    enemy.aiSettings.thinkingDelay = 0.1f;
    enemy.backpack->SetBricks(6);
    LevelController::SetIsGameplayActive(true);
    // Runs until there is a route and the wait is over, for 30 steps or 0.6 seconds at most, well
    // beyond the 0.1 second delay. Only then is the current index valid for reading the next cell.
    for (int i = 0; i < 30 && (enemy.IsWaiting() || !enemy.HasPath() || enemy.Path().empty()); ++i)
        StepFrame(0.02);
    ASSERT_FALSE(enemy.IsWaiting());
    // A post between the opponent and its next cell, as another opponent coming the other way
    // would be: no headway.
    const engine::Vector3 at = enemy.transform().position();
    const engine::Vector3 next = enemy.Path()[static_cast<std::size_t>(enemy.CurrentIndex())]->worldPos;
    engine::GameObject& post = engine::GameObject::Create("Post");
    // The post stands 60 per cent of the way to the next cell, near enough to stop the opponent
    // before it gets there.
    post.transform().SetPosition(at + (next - at) * 0.6f + engine::Vector3(0.0f, 0.5f, 0.0f));
    post.AddComponent<engine::BoxCollider>(engine::Vector3(0.3f, 2.0f, 0.3f));
    bool planned = false;
    // The opponent was not waiting before this loop, so waiting again means a new plan has begun.
    // The 0.1 second delay covers several steps of 0.02, so a look after each step cannot miss it.
    for (int i = 0; i < 40 && !planned; ++i) {
        StepFrame(0.02);
        planned = enemy.IsWaiting();
    }
    EXPECT_TRUE(planned);
    EXPECT_LT(engine::vec::Distance(enemy.transform().position(), at), 0.6f);
}

// When no route can be found, the opponent must keep a single delayed think running and not add
// another in each step.
TEST_F(OpponentsTest, AnOpponentWithNoRouteKeepsOneThinkPending) {
    CharacterSceneSetup setup;
    setup.botsAmount = 1;
    Build(setup);
    EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
    enemy.aiSettings.thinkingDelay = 0.3f;
    // A brick to hunt, out of reach: every cell around the opponent is missing and it has no brick.
    Korvane::Hex* brickCell = CharacterScene::Cell(0, {-1, 0});
    TilePickup* brick = Korvane::PoolHandler::GetBrick();
    ASSERT_NE(brick, nullptr);
    brick->LayOnTile(*brickCell, false);
    Korvane::Hex* start = CharacterScene::Cell(0, {1, 0});
    // Takes away the tiles around the start cell. With an empty backpack none of these gaps can be
    // bridged, so the brick is in sight but no route leads to it.
    start->ForEachNeighbour([](Korvane::Hex* n) { n->ChangeHexState(HexState::Disabled, true); }, true);
    LevelController::SetIsGameplayActive(true);
    StepFrame(0.02);
    ASSERT_FALSE(enemy.HasPath());
    EXPECT_TRUE(enemy.IsThinking());
    // Planning again on every step would start a delayed call each time.
    const int pending = Korvane::Tween::Count(Korvane::TweenType::PerFrame);
    // Keeps the highest count seen in any step, because a surplus call that ended before the loop
    // did would not show in a final count.
    int most = pending;
    // Forty steps make 0.8 seconds, longer than two delays of 0.3, so the think ends and starts
    // anew while the count is watched.
    for (int step = 0; step < 40; ++step) {
        StepFrame(0.02);
        most = std::max(most, Korvane::Tween::Count(Korvane::TweenType::PerFrame));
    }
    EXPECT_FALSE(enemy.HasPath());
    EXPECT_EQ(most, pending);
}

// Falling below the disable height ends an opponent. With two opponents and the player, the living
// opponents go from 2 to 1 and the players from 3 to 2, and listeners hear of it once.
TEST_F(OpponentsTest, DeathCountsDownBothCountsAndSwitchesTheOpponentOff) {
    CharacterSceneSetup setup;
    setup.botsAmount = 2;
    Build(setup);
    LevelController::SetIsGameplayActive(true);
    EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
    int changes = 0;
    AIController::OnOponentsAmountChanged.Add([&changes] { ++changes; });
    enemy.transform().SetPosition({0.0f, LevelController::DisableHeight() - 1.0f, 0.0f});
    StepFrame(0.02);
    EXPECT_TRUE(enemy.IsDied());
    EXPECT_FALSE(enemy.gameObject().activeSelf());
    EXPECT_EQ(AIController::AliveEnemiesAmount(), 1);
    EXPECT_EQ(LevelController::PlayersAmount(), 2);
    EXPECT_EQ(changes, 1);
    // Further frames must not count the same death again.
    StepFrames(5);
    EXPECT_EQ(AIController::AliveEnemiesAmount(), 1);
}

// Loading again without a new scene brings opponents back from the pool, so nothing of the earlier
// life may remain: no route, no index, no last storey and no bricks.
TEST_F(OpponentsTest, AReusedOpponentStartsWithoutTheOldRoute) {
    CharacterSceneSetup setup;
    setup.botsAmount = 1;
    Build(setup);
    EnemyBehaviour* enemy = AIController::EnemiesList()[0];
    // Six bricks let the opponent plan without a brick to hunt, so there surely is an old route
    // that the reload has to clear.
    enemy->backpack->SetBricks(6);
    enemy->RecalculatePath();
    ASSERT_TRUE(enemy->HasPath());
    scene->Load();
    ASSERT_EQ(AIController::EnemiesList().size(), 1u);
    // Fetched again because the reload fills the list anew; the earlier pointer need not be the
    // opponent now in play.
    enemy = AIController::EnemiesList()[0];
    EXPECT_FALSE(enemy->HasPath());
    EXPECT_EQ(enemy->CurrentIndex(), -1);
    EXPECT_EQ(enemy->LastLayer(), nullptr);
    EXPECT_EQ(enemy->backpack->GetBricksAmount(), 0);
}

}  // namespace

namespace {

// Heading must give the same bits as taking the full Euler angles and wrapping their yaw into 0 to
// 360, where for example -90 becomes 270. A near match is not enough.
TEST(OpponentTurnTest, HeadingIsTheEngineYawToTheBit) {
    // Turns as an opponent makes them (a look at a point below or above, blended from a heading)
    // and arbitrary ones, the straight-up and straight-down looks of the gimbal-locked branch,
    // negative zero.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    std::vector<engine::Quaternion> turns{engine::quat::Identity(),
                                          engine::quat::Euler(90.0f, 0.0f, 0.0f),
                                          engine::quat::Euler(-90.0f, 30.0f, 0.0f),
                                          engine::quat::Euler(0.0f, 180.0f, 0.0f),
                                          {0.0f, 0.0f, -1.0f, 0.0f},
                                          {-0.0f, 0.0f, 0.0f, 1.0f}};
    for (int i = 0; i < 4000; ++i) {
        // The height is scaled down to at most 0.3 either way, so most looks are shallow; the
        // steep ones come from the fixed turns above.
        const engine::Vector3 look(any(rng), any(rng) * 0.3f, any(rng));
        const engine::Quaternion from = engine::quat::Euler(0.0f, any(rng) * 360.0f, 0.0f);
        // Even the full blend of 1.0 goes through Slerp, so that its rounding is part of the
        // tested value.
        turns.push_back(engine::quat::Slerp(from, engine::quat::LookRotation(look), 1.0f));
        turns.push_back(engine::quat::Slerp(from, engine::quat::LookRotation(look), 0.3f));
        turns.push_back(glm::normalize(engine::Quaternion(any(rng), any(rng), any(rng), any(rng))));
    }
    for (const engine::Quaternion& turn : turns) {
        const float expected = engine::math::Repeat(engine::quat::EulerAngles(turn).y, 360.0f);
        // Compares bits and not values, so even 0 and -0 count as different. The first mismatch
        // ends the test and prints the turn that caused it.
        ASSERT_TRUE(engine::math::SameBits(EnemyBehaviour::Heading(turn), expected))
            << turn.w << " " << turn.x << " " << turn.y << " " << turn.z;
    }
}

}  // namespace
