#include "game/world/hex_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/characters/ai_controller.h"
#include "game/characters/brick_behavior.h"
#include "game/world/hex_grid.h"
#include "tests/support/headless_world.h"

namespace {

using engine::Vector2Int;
using engine::Vector3;
using Korvane::ActiveHex;
using Korvane::Hex;
using Korvane::HexDictionary;
using Korvane::HexGrid;
using Korvane::HexMap;
using Korvane::HexType;
using Korvane::MapLayer;

class HexMapTest : public tt::test::HeadlessWorld {
protected:
    HexMapTest() { engine::GameObject::Create("Map").AddComponent<HexMap>(); }

    // Registers a layer at `offsetY` with the given cells (tiles on their grid places).
    static MapLayer* AddLayer(float offsetY, const std::vector<std::pair<Vector2Int, HexType>>& cells) {
        HexDictionary map;
        for (const auto& [cell, type] : cells)
            map.Add(ActiveHex(HexGrid::CellPosition(cell, offsetY), cell, type));
        return HexMap::InitLayers(std::make_unique<MapLayer>(std::move(map), offsetY));
    }
    // A block of Ground cells, columns and rows from -r to r.
    static MapLayer* AddBlock(float offsetY, int r) {
        std::vector<std::pair<Vector2Int, HexType>> cells;
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) cells.push_back({{x, y}, HexType::Ground});
        return AddLayer(offsetY, cells);
    }
};

TEST_F(HexMapTest, ApproximateCoordsRoundHalvesToEvenAndShiftOddRows) {
    struct Case {
        Vector3 position;
        Vector2Int cell;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0, 0}},    {{0.0f, 0.0f, 0.44f}, {0, 0}},    {{0.0f, 0.0f, 1.32f}, {0, 2}},
        {{0.51f, 0.0f, 0.0f}, {0, 0}},   {{1.53f, 0.0f, 0.0f}, {2, 0}},    {{1.0f, 0.0f, 0.88f}, {1, 1}},
        {{-0.51f, 0.0f, 0.88f}, {0, 1}}, {{-1.0f, 0.0f, -0.88f}, {0, -1}}, {{2.0f, 5.0f, 0.0f}, {2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexMap::GetApproximateHexCoords(c.position), c.cell)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
}

TEST_F(HexMapTest, NeighboursComeInTableOrderForRowParity) {
    MapLayer* layer = AddBlock(0.0f, 5);
    auto neighbours = [&](Vector2Int cell, bool onlyExisting) {
        std::vector<Vector2Int> found;
        auto collect = [&](Hex* hex) { found.push_back(hex->GridHexCoords()); };
        layer->GetHex(cell)->ForEachNeighbour(collect, onlyExisting);
        return found;
    };
    const std::vector<Vector2Int> odd{{3, 3}, {3, 2}, {2, 2}, {1, 3}, {2, 4}, {3, 4}};
    const std::vector<Vector2Int> even{{3, 2}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(neighbours({2, 3}, true), odd);
    EXPECT_EQ(neighbours({2, 3}, false), odd);
    EXPECT_EQ(neighbours({2, 2}, true), even);
    // Row -1 is odd; cells off the block are skipped.
    EXPECT_EQ(neighbours({5, -1}, true), (std::vector<Vector2Int>{{5, -2}, {4, -1}, {5, 0}}));
}

TEST_F(HexMapTest, NeighbourTableListsEachCellsNeighboursInTheSameOrder) {
    // A block with holes, negative coordinates and rows of both parities.
    std::vector<std::pair<Vector2Int, HexType>> cells;
    for (int y = -3; y <= 4; ++y)
        for (int x = -2; x <= 3; ++x)
            if ((x * 7 + y * 3) % 5 != 0) cells.push_back({{x, y}, HexType::Ground});
    MapLayer* layer = AddLayer(0.0f, cells);
    const Korvane::NeighbourTable& table = layer->Neighbours();
    ASSERT_EQ(table.cells.size(), layer->Map().size());
    for (std::size_t i = 0; i < table.cells.size(); ++i) {
        Hex* hex = table.cells[i];
        EXPECT_EQ(table.IndexOf(*hex), static_cast<std::int32_t>(i));
        std::vector<Hex*> expected;
        hex->ForEachNeighbour([&](Hex* n) { expected.push_back(n); }, true);
        std::vector<Hex*> listed;
        for (std::int32_t n : table.neighbours[i])
            if (n != static_cast<std::int32_t>(table.cells.size()))
                listed.push_back(table.cells[static_cast<std::size_t>(n)]);
        EXPECT_EQ(listed, expected) << hex->GridHexCoords().x << ", " << hex->GridHexCoords().y;
    }
    // The "tile missing" bytes follow every state change, whichever way it is made.
    auto missingBytesMatch = [&] {
        for (std::size_t i = 0; i < table.cells.size(); ++i)
            if ((table.disabled[i] != 0) != (table.cells[i]->State() == HexState::Disabled)) return false;
        return true;
    };
    EXPECT_TRUE(missingBytesMatch());
    table.cells[0]->SetState(HexState::Disabled);
    table.cells[1]->ChangeHexState(HexState::Disabled, true);
    EXPECT_TRUE(missingBytesMatch());
    table.cells[0]->ChangeHexState(HexState::Active, true);
    EXPECT_TRUE(missingBytesMatch());
    // A cell of another storey has no index here.
    MapLayer* other = AddBlock(-5.0f, 1);
    EXPECT_EQ(table.IndexOf(*other->GetHex({0, 0})), Korvane::NeighbourTable::kNone);
}

TEST_F(HexMapTest, CellSearchFindsClosestTileFromTheGuess) {
    // A point on odd-row tile (0, 1) is guessed as (1, 1); the neighbour search settles it, and a
    // missing tile is found like a standing one.
    MapLayer* layer = AddLayer(0.0f, {{{0, 1}, HexType::Border}, {{1, 1}, HexType::Ground}});
    EXPECT_EQ(HexMap::GetApproximateHexCoords({0.6f, 0.3f, 0.9f}), Vector2Int(1, 1));
    Hex* hex = HexMap::WorldPosToHex(layer, {0.6f, 0.3f, 0.9f});
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->GridHexCoords(), Vector2Int(0, 1));
    EXPECT_EQ(hex->State(), HexState::Disabled);
    EXPECT_EQ(HexMap::WorldPosToHex(nullptr, {0.0f, 0.0f, 0.0f}), nullptr);
}

TEST_F(HexMapTest, MissingGuessGivesNoCellEvenOverANeighboursTile) {
    MapLayer* layer = AddLayer(0.0f, {{{0, 1}, HexType::Ground}});
    // The centre of (0, 1) is guessed as (1, 1), which this layer does not hold.
    EXPECT_EQ(HexMap::GetApproximateHexCoords({0.51f, 0.0f, 0.88f}), Vector2Int(1, 1));
    EXPECT_EQ(HexMap::WorldPosToHex(layer, {0.51f, 0.0f, 0.88f}), nullptr);
}

TEST_F(HexMapTest, ExactTieKeepsTheGuess) {
    MapLayer* layer = AddLayer(0.0f, {{{0, 0}, HexType::Ground}, {{1, 0}, HexType::Ground}});
    // Halfway between the two tiles; the guess is (0, 0) and (1, 0) is exactly as far.
    Hex* hex = HexMap::WorldPosToHex(layer, {0.51f, 0.0f, 0.0f});
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->GridHexCoords(), Vector2Int(0, 0));
}

// What the cell search answers, worked out from the layer's dictionary alone: the guessed cell and
// its six neighbours, the closest tile wins, ties keep the earlier.
Hex* ClosestByDictionary(const MapLayer& layer, const Vector3& at) {
    const Vector2Int guess = HexMap::GetApproximateHexCoords(at);
    Hex* best = layer.GetHex(guess);
    if (best == nullptr) return nullptr;
    auto distance = [&](const Hex* hex) {
        const Vector3 d = hex->worldPos - at;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    for (const Vector2Int& offset : HexGrid::NeighbourOffsets(guess.y))
        if (Hex* candidate = layer.GetHex(guess + offset);
            candidate != nullptr && distance(candidate) < distance(best))
            best = candidate;
    return best;
}

TEST_F(HexMapTest, TableLookupsAgreeWithTheDictionaryOnBetweenAndBeyondCells) {
    // Holes, negative coordinates, rows of both parities, a cell off the block's line of rows.
    std::vector<std::pair<Vector2Int, HexType>> cells;
    for (int y = -4; y <= 3; ++y)
        for (int x = -3; x <= 2; ++x)
            if ((x * 5 + y * 3) % 4 != 0)
                cells.push_back({{x, y}, y == 0 ? HexType::Border : HexType::Ground});
    cells.push_back({{6, -7}, HexType::Ground});
    MapLayer* layer = AddLayer(1.5f, cells);
    // Points on the tiles, on edges and corners between them, and beyond the storey, at the
    // storey's height and above it: a fine grid over more than the storey's extent.
    int found = 0, missed = 0;
    for (int i = -60; i <= 90; ++i)
        for (int k = -90; k <= 50; ++k)
            for (const float y : {1.5f, 2.7f}) {
                const Vector3 at(static_cast<float>(i) * 0.085f, y, static_cast<float>(k) * 0.0733f);
                Hex* expected = ClosestByDictionary(*layer, at);
                ASSERT_EQ(HexMap::WorldPosToHex(layer, at), expected) << at.x << ", " << at.z;
                (expected != nullptr ? found : missed) += 1;
            }
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
    // Cells by grid position, inside and outside the table's box, and each cell's neighbours.
    for (int y = -9; y <= 6; ++y)
        for (int x = -6; x <= 8; ++x) {
            ASSERT_EQ(HexMap::GetHex(layer, {x, y}), layer->GetHex({x, y})) << x << ", " << y;
            const Hex* hex = layer->GetHex({x, y});
            if (hex == nullptr) continue;
            std::vector<Hex*> expected;
            for (const Vector2Int& offset : HexGrid::NeighbourOffsets(y))
                if (Hex* n = layer->GetHex(hex->GridHexCoords() + offset)) expected.push_back(n);
            std::vector<Hex*> listed;
            hex->ForEachNeighbour([&](Hex* n) { listed.push_back(n); }, true);
            EXPECT_EQ(listed, expected) << x << ", " << y;
        }
    // Cells with bricks: standing ones only, in the storey's order, whichever cells are missing.
    std::vector<Hex*> cellsWithBricks;
    for (std::size_t i = 0; i < layer->Map().size(); ++i) {
        Hex* hex = layer->Map().Cells()[i];
        if (i % 3 == 0) hex->SetBrick(&engine::GameObject::Create("Brick").AddComponent<BrickBehavior>());
        if (i % 4 == 1) hex->ChangeHexState(HexState::Disabled, true);
        if (i % 5 == 2)
            hex->SetState(hex->State() == HexState::Active ? HexState::Disabled : HexState::Active);
        if (hex->State() == HexState::Active && hex->HasBrick()) cellsWithBricks.push_back(hex);
    }
    ASSERT_GT(cellsWithBricks.size(), 3u);
    EXPECT_EQ(HexMap::GetHexesWithBricks(layer), cellsWithBricks);
}

TEST_F(HexMapTest, CellsAddedAfterTheTableWasBuiltAreFoundUntilTheLayerAdoptsThem) {
    MapLayer* layer = AddBlock(0.0f, 1);
    HexMap::Clear();
    std::unique_ptr<MapLayer> spare = HexMap::SpareLayer();
    ASSERT_EQ(spare.get(), layer);
    HexDictionary& map = spare->Refill(0.0f);
    map.Add(ActiveHex(HexGrid::CellPosition({0, 0}, 0.0f), {0, 0}, HexType::Ground));
    // Someone asks mid-fill: the table is built from the one cell there is.
    ASSERT_NE(HexMap::WorldPosToHex(spare.get(), {0.0f, 0.0f, 0.0f}), nullptr);
    Hex* late = map.Add(ActiveHex(HexGrid::CellPosition({1, 0}, 0.0f), {1, 0}, HexType::Ground));
    EXPECT_EQ(HexMap::WorldPosToHex(spare.get(), late->worldPos), late);
    spare->AdoptCells();
    MapLayer* adopted = HexMap::InitLayers(std::move(spare));
    EXPECT_EQ(HexMap::WorldPosToHex(adopted, late->worldPos), late);
    EXPECT_EQ(HexMap::GetHex(adopted, {1, 0}), late);
    std::vector<Hex*> listed;
    adopted->GetHex({0, 0})->ForEachNeighbour([&](Hex* n) { listed.push_back(n); }, true);
    EXPECT_EQ(listed, std::vector<Hex*>{late});
}

TEST_F(HexMapTest, GetLayerTakesFirstLayerWithinToleranceElseTheBottom) {
    EXPECT_EQ(HexMap::GetLayer({0.0f, 0.0f, 0.0f}), nullptr) << "no layer registered";
    MapLayer* spawn = AddBlock(7.0f, 1);
    MapLayer* top = AddBlock(0.0f, 1);
    MapLayer* bottom = AddBlock(-6.0f, 1);
    struct Case {
        float height;
        MapLayer* layer;
    };
    const Case cases[] = {{8.0f, spawn},    {6.85f, spawn},   {6.75f, top},    {-0.1f, top},
                          {-0.25f, bottom}, {-6.15f, bottom}, {-50.0f, bottom}};
    for (const Case& c : cases) EXPECT_EQ(HexMap::GetLayer({0.0f, c.height, 0.0f}), c.layer) << c.height;
}

TEST_F(HexMapTest, LookupsOnlyAnswerForRegisteredLayersAndClearDropsThem) {
    MapLayer* layer = AddBlock(0.0f, 2);
    for (Hex* hex : layer->Map()) EXPECT_EQ(hex->mapLayer, layer);
    EXPECT_NE(HexMap::GetHex(layer, {1, 1}), nullptr);
    EXPECT_EQ(HexMap::GetHex(layer, {9, 9}), nullptr);

    HexDictionary loose;
    loose.Add(ActiveHex({0, 0}, HexType::Ground));
    MapLayer unregistered(std::move(loose), 0.0f);
    EXPECT_EQ(HexMap::GetHex(&unregistered, {0, 0}), nullptr);
    EXPECT_NE(unregistered.GetHex({0, 0}), nullptr);
    EXPECT_TRUE(unregistered.Equals(layer)) << "same height counts as the same storey";
    EXPECT_FALSE(unregistered.Equals(nullptr));

    HexMap::Clear();
    EXPECT_TRUE(HexMap::MapLayersList().empty());
    EXPECT_EQ(HexMap::GetLayer({0.0f, 0.0f, 0.0f}), nullptr);
}

TEST_F(HexMapTest, ALayerKeptFromTheLastLevelAnswersOnlyForItsNewCells) {
    // A storey whose table was built, then refilled with another shape as the next level load does.
    MapLayer* first = AddBlock(0.0f, 3);
    first->GetHex({0, 0})->SetState(HexState::Disabled);
    ASSERT_EQ(first->Neighbours().cells.size(), 49u);
    HexMap::Clear();
    std::unique_ptr<MapLayer> spare = HexMap::SpareLayer();
    ASSERT_EQ(spare.get(), first);
    EXPECT_EQ(HexMap::SpareLayer(), nullptr);

    HexDictionary& map = spare->Refill(-4.0f);
    EXPECT_TRUE(map.empty());
    map.Reserve(3);
    for (const Vector2Int cell : {Vector2Int(5, 5), Vector2Int(6, 5), Vector2Int(0, 0)})
        map.Add(ActiveHex(HexGrid::CellPosition(cell, -4.0f), cell,
                          cell == Vector2Int(6, 5) ? HexType::Border : HexType::Ground));
    spare->AdoptCells();
    MapLayer* layer = HexMap::InitLayers(std::move(spare));
    EXPECT_EQ(layer->OffsetY(), -4.0f);
    EXPECT_EQ(layer->GetHex({1, 1}), nullptr) << "a cell of the last level";
    EXPECT_EQ(layer->GetHex({0, 0})->State(), HexState::Active) << "made anew, not the old cell's state";
    for (Hex* hex : layer->Map()) EXPECT_EQ(hex->mapLayer, layer);

    const Korvane::NeighbourTable& table = layer->Neighbours();
    ASSERT_EQ(table.cells, layer->Map().Cells());
    const auto none = static_cast<std::int32_t>(table.cells.size());
    EXPECT_EQ(std::count(table.neighbours[0].begin(), table.neighbours[0].end(), 1), 1)
        << "(5,5) beside (6,5)";
    EXPECT_EQ(std::count(table.neighbours[2].begin(), table.neighbours[2].end(), none), 6)
        << "(0,0) alone now";
    EXPECT_EQ(table.disabled[0], 0);
    EXPECT_EQ(table.disabled[1], 1);
    layer->GetHex({5, 5})->SetState(HexState::Disabled);
    EXPECT_EQ(table.disabled[0], 1);
    // Routes follow the new cells: (5,5) to (6,5) crosses the missing tile with a brick only.
    std::vector<Hex*> route;
    EXPECT_TRUE(AIController::FindRouteToHex(layer->GetHex({5, 5}), layer->GetHex({6, 5}), 1, route));
    EXPECT_EQ(route, std::vector<Hex*>{layer->GetHex({6, 5})});
    EXPECT_FALSE(AIController::FindRouteToHex(layer->GetHex({5, 5}), layer->GetHex({6, 5}), 0, route));
    EXPECT_FALSE(AIController::FindRouteToHex(layer->GetHex({5, 5}), layer->GetHex({0, 0}), 9, route));
}

TEST_F(HexMapTest, LayersMadeOutsideTheSpawnerDoNotPileUpAsSpares) {
    for (int round = 0; round < 50; ++round) {
        AddBlock(0.0f, 1);
        HexMap::Clear();
    }
    int spares = 0;
    while (HexMap::SpareLayer() != nullptr) ++spares;
    EXPECT_GE(spares, 7) << "a level's storeys are kept";
    EXPECT_LE(spares, 32);
}

TEST_F(HexMapTest, RouteBudgetCountsOnlyTheMissingTilesOnThePath) {
    // One row, (0,0) to (6,0), missing tiles at 2 and 4 on the way; with `far` a missing tile at 8
    // off the way too, so that the bricks cover the path but not every missing tile of the storey.
    // Each search follows one over a larger storey.
    const struct {
        int bricks;
        bool far;
        bool found;
    } cases[] = {{1, false, false}, {2, false, true}, {1000, false, true},
                 {1, true, false},  {2, true, true},  {3, true, true}};
    for (const auto& c : cases) {
        HexMap::Clear();
        std::vector<std::pair<Vector2Int, HexType>> cells;
        for (int x = 0; x <= (c.far ? 8 : 6); ++x)
            cells.push_back({{x, 0}, x == 2 || x == 4 || x == 8 ? HexType::Border : HexType::Ground});
        MapLayer* layer = AddLayer(0.0f, cells);
        // A search over a larger storey first: what it leaves behind must not read as this one's.
        MapLayer* larger = AddBlock(-6.0f, 6);
        std::vector<Hex*> route;
        ASSERT_TRUE(AIController::FindRouteToHex(larger->GetHex({6, 6}), larger->GetHex({-6, -6}), 0, route));
        const bool found =
            AIController::FindRouteToHex(layer->GetHex({0, 0}), layer->GetHex({6, 0}), c.bricks, route);
        EXPECT_EQ(found, c.found) << c.bricks << (c.far ? " with the far gap" : "");
        if (!found) continue;
        std::vector<Hex*> expected;
        for (int x = 1; x <= 6; ++x) expected.push_back(layer->GetHex({x, 0}));
        EXPECT_EQ(route, expected) << c.bricks << (c.far ? " with the far gap" : "");
    }
}

TEST(CharacterListTest, KeepsOrderThroughEraseAndTheMoveOutOfTheCell) {
    // Stand-ins only compared, never touched.
    std::vector<engine::Behaviour*> characters;
    for (std::uintptr_t i = 1; i <= 9; ++i)
        characters.push_back(reinterpret_cast<engine::Behaviour*>(i * 64));
    Korvane::CharacterList list;
    std::vector<engine::Behaviour*> expected;
    auto same = [&] { return std::vector<engine::Behaviour*>(list.begin(), list.end()) == expected; };
    // Grows past what the cell holds, erasing from the front, the middle and the back on the way.
    const struct {
        int add;
        int eraseAt;  // -1: none
    } steps[] = {{0, -1}, {1, -1}, {2, 0}, {3, -1}, {4, -1}, {5, 1}, {6, -1}, {7, -1}, {8, 5}};
    for (const auto& step : steps) {
        list.push_back(characters[static_cast<std::size_t>(step.add)]);
        expected.push_back(characters[static_cast<std::size_t>(step.add)]);
        ASSERT_TRUE(same()) << "after adding " << step.add;
        if (step.eraseAt < 0) continue;
        const auto at = static_cast<std::ptrdiff_t>(step.eraseAt);
        const auto next = list.erase(list.begin() + at);
        expected.erase(expected.begin() + at);
        ASSERT_TRUE(same()) << "after erasing at " << step.eraseAt;
        EXPECT_EQ(next, list.begin() + at);
    }
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.front(), expected.front());
    while (!list.empty()) list.erase(list.end() - 1);
    list.push_back(characters[0]);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(HexMapTest, ReviveTileRaisesAHiddenCellWhenNoTileStands) {
    EXPECT_EQ(HexMap::GetRandomActiveHex(0), nullptr);
    AddLayer(0.0f, {{{0, 0}, HexType::Border}, {{1, 0}, HexType::Hidden}});
    AddLayer(-6.0f, {{{0, 0}, HexType::Border}});
    Hex* raised = HexMap::GetRandomActiveHex(0);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GridHexCoords(), Vector2Int(1, 0));
    EXPECT_EQ(raised->State(), HexState::Active);
    EXPECT_EQ(HexMap::GetRandomActiveHex(0), raised) << "now the one standing tile";
    EXPECT_EQ(HexMap::GetRandomActiveHex(1), nullptr) << "no standing and no Hidden cell";
    EXPECT_EQ(HexMap::GetRandomActiveHex(2), nullptr);
    EXPECT_EQ(HexMap::GetRandomActiveHex(-1), nullptr);
}

TEST(HexDictionaryTest, KeepsEachGridPositionOnceAndCellsNeverMove) {
    HexDictionary map;
    Hex* first = map.Add(ActiveHex({-3, -1}, HexType::Ground));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(map.Add(ActiveHex({-3, -1}, HexType::Border)), nullptr);
    EXPECT_EQ(map.Find({-3, -1})->HexType(), HexType::Ground);
    // Growing far past the first allocation keeps every cell where it was, in insertion order.
    std::vector<Hex*> made{first};
    for (int y = -30; y < 30; ++y)
        for (int x = -30; x < 30; ++x)
            if (Vector2Int(x, y) != Vector2Int(-3, -1))
                made.push_back(map.Add(ActiveHex({x, y}, HexType::Ground)));
    ASSERT_EQ(map.size(), made.size());
    EXPECT_EQ(map.Cells(), made);
    for (Hex* hex : made) EXPECT_EQ(map.Find(hex->GridHexCoords()), hex);
    EXPECT_EQ(map.Find({30, 30}), nullptr);
}

}  // namespace
