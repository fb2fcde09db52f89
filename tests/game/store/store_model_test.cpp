/*
 * Exercises the store without its screen: what is owned and selected, what a purchase costs, how
 * the save file survives damage, and how a catalogue is read. Most tests build a StoreScene, act
 * through the static calls of StoreController, and then compare three views: the record in memory,
 * the file on disk and the log. That record is shared static state, so LoadSave or a reopened
 * scene is what proves that something reached the file. Listeners have to be added before the
 * action whose events they count. The last tests need no scene and read the hat icons and the
 * shipped catalogue directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/platform/durable_file.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/sprite.h"
#include "framework/pool/pool.h"
#include "game/store/hat_models.h"
#include "game/store/product_setting.h"
#include "tests/game/store/store_fixture.h"
#include "tests/support/headless_world.h"

namespace {

using engine::LogLevel;
using tt::test::StoreScene;

class StoreModelTest : public tt::test::HeadlessWorld {
protected:
    std::filesystem::path File() const { return dataDir() / StoreController::SAVE_FILE_NAME; }
    // The name given to the first damaged file; later ones get a number after it.
    std::filesystem::path Aside() const { return dataDir() / "StoreData.dat.corrupt"; }

    // Reads in binary so the bytes compare exactly with what was written. A file that cannot be
    // opened gives an empty string.
    std::string ReadFile(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // store can read the whole file straight away.
    void WriteFile(const std::string& bytes) const {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Decodes the file afresh instead of asking the controller, so a change held only in memory
    // shows up as a difference. A file that does not decode fails the test with the decoder's own
    // message.
    StoreSaveData OnDisk() const {
        StoreSaveData data;
        std::string error;
        EXPECT_TRUE(StoreSaveData::Decode(ReadFile(File()), data, error)) << error;
        return data;
    }
};

TEST_F(StoreModelTest, FirstLaunchGrantsAndSelectsTheDefaultOfEachType) {
    int selections = 0;
    // Added before the scene is built, because the controller selects the defaults while the scene
    // is being made.
    StoreController::OnProductSelected().Add([&](StoreProduct* p) {
        ++selections;
        EXPECT_EQ(p->ID(), 5);
    });
    StoreScene scene;
    EXPECT_EQ(StoreController::savedData.unlockedProductsIds, (std::vector<std::int32_t>{0, 5}));
    // Colour 0 was selected already (a new record selects 0), so only the hat raises the event.
    EXPECT_EQ(StoreController::SelectedCharacterSkinId(), 0);
    EXPECT_EQ(StoreController::SelectedCharacterHatId(), 5);
    EXPECT_EQ(selections, 1);
    // The defaults are written at first launch already, without waiting for a purchase or a loss
    // of focus.
    EXPECT_EQ(OnDisk(), StoreController::savedData);
    EXPECT_TRUE(log.Contains("[Store Database]: Initialized!"));
    EXPECT_FALSE(std::filesystem::exists(Aside()));
}

TEST_F(StoreModelTest, BuyingChargesOnceAndOnlyWhatTheCoinsCover) {
    // Prices come from the small catalogue, 100 for a colour and 150 for a hat, so 160 coins less
    // a hat leave 10.
    struct Case {
        const char* name;
        int coins;
        int id;
        bool bought;
        int coinsAfter;
    } cases[] = {
        {"exactly the colour price", 100, 1, true, 0},
        {"one coin short", 99, 1, false, 99},
        {"a hat at the hat price", 160, 6, true, 10},
        {"an unlocked product is not sold again", 500, 0, false, 500},
    };
    StoreScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreController::LoadSave();
        GameController::SetCoins(c.coins);
        // Taken before the attempt, because the rows share one save file: what an earlier row
        // bought is still unlocked after LoadSave, and a refusal must not take it away.
        const bool wasUnlocked = StoreController::IsProductUnlocked(c.id);
        EXPECT_EQ(StoreController::TryToBuyProduct(c.id), c.bought);
        EXPECT_EQ(GameController::Coins(), c.coinsAfter);
        EXPECT_EQ(StoreController::IsProductUnlocked(c.id), c.bought || wasUnlocked);
        if (c.bought) {
            // Buying also selects the product within its own type.
            EXPECT_EQ(StoreController::GetSelectedProductSkinID(StoreController::GetProduct(c.id)->Type()),
                      c.id);
            // A purchase is on disk by the time the call returns, so coins and products cannot
            // drift apart if the game stops later.
            EXPECT_EQ(OnDisk(), StoreController::savedData);
        }
        const auto& ids = StoreController::savedData.unlockedProductsIds;
        // Counts entries instead of just looking one up, since a product granted twice would still
        // read as unlocked.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id), StoreController::IsProductUnlocked(c.id) ? 1 : 0);
    }
}

// The store seeds its random stream from the saved level and coins: at the integer limit the seed
// wraps (an overflow there stops the address and undefined-behaviour build) and buying still works.
TEST_F(StoreModelTest, ASavedLevelAndCoinsAtTheIntegerLimitOpenTheStore) {
    constexpr int kMax = std::numeric_limits<int>::max();
    StoreScene scene;
    GameController::SetLevelNumber(GameController::kMaxLevelNumber);
    GameController::SetCoins(kMax);
    // The scene's first controller started with the earlier level and coins. Only a new one seeds
    // itself from the values at the limit.
    scene.Open();
    ASSERT_TRUE(StoreController::IsInitialized);
    EXPECT_TRUE(StoreController::TryToBuyProduct(1));
    EXPECT_EQ(GameController::Coins(), kMax - 100);
}

TEST_F(StoreModelTest, SelectingNeedsAnUnlockedProductThatIsNotSelectedYet) {
    StoreScene scene;
    int events = 0;
    // Added after the scene, so the selection of the default hat at launch is not counted.
    StoreController::OnProductSelected().Add([&](StoreProduct*) { ++events; });
    EXPECT_FALSE(StoreController::TryToSelectProduct(5));  // selected already
    EXPECT_FALSE(StoreController::TryToSelectProduct(6));  // locked
    EXPECT_EQ(events, 0);
    StoreController::UnlockProduct(6);  // a grant selects at once, for no coins
    EXPECT_EQ(StoreController::SelectedCharacterHatId(), 6);
    EXPECT_TRUE(StoreController::TryToSelectProduct(5));
    EXPECT_EQ(StoreController::SelectedCharacterHatId(), 5);
    EXPECT_EQ(StoreController::SelectedCharacterSkinId(), 0);
    // One event comes from the grant of hat 6 and one from going back to hat 5; the two refused
    // selections raised none.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(GameController::Coins(), 0);
}

TEST_F(StoreModelTest, UnknownIdsAndEmptyTypesAreLoggedAndAnsweredSafely) {
    nlohmann::json coloursOnly = tt::test::SmallCatalogue();
    auto& list = coloursOnly["products"];
    // The remove-and-erase pair drops all three hats and leaves the five colours in their order.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const nlohmann::json& p) { return p["type"] == "CharacterHatProduct"; }),
               list.end());
    StoreScene scene(coloursOnly);
    StoreProduct* product = StoreController::GetProduct(42);
    ASSERT_NE(product, nullptr);
    // An unknown id is answered with product 0 and an error in the log, so callers get a product
    // they can use and not a null.
    EXPECT_EQ(product->ID(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Product with id: 42 is not found."), 1);
    EXPECT_EQ(StoreController::GetRandomProduct(StoreProductType::CharacterHatProduct), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "There are no available products by current type in the Store DB"),
              1);
    std::set<int> seen;
    // If the five colours are drawn evenly, 64 draws miss a given one with a chance of 0.8 to the
    // 64th power, below one in a million, so the full set can be expected.
    for (int i = 0; i < 64; ++i)
        seen.insert(StoreController::GetRandomProduct(StoreProductType::CharacterColorProduct)->ID());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    // One entry per product type, hats first: no pages for the removed hats and two for the
    // colours.
    EXPECT_EQ(StoreController::Database()->GetPagesAmountPerProducts(), (std::vector<int>{0, 2}));
    // The page must still have its key with an empty list behind it, because at() throws on a
    // missing key.
    EXPECT_TRUE(StoreController::Database()
                    ->GetProductsByPageDictionary(StoreProductType::CharacterHatProduct)
                    .at(StorePageName::Page2)
                    .empty());
}

// Each damaged file is logged with its path, kept aside untouched, and the defaults apply; ids the
// catalogue lost are dropped, and a selection that cannot stand falls back to the default.
TEST_F(StoreModelTest, SaveFileFaults) {
    StoreSaveData good;
    good.unlockedProductsIds = {0, 5, 1, 6};
    good.selectedCharacterSkinId = 1;
    good.selectedCharacterHatId = 6;
    const std::string bytes = good.Encode();
    std::string flipped = bytes;
    // Flips a single bit and leaves the length alone, so only the checksum can tell that the file
    // is damaged.
    flipped[13] = static_cast<char>(flipped[13] ^ 0x04);
    std::string version = bytes;
    // The checksum is not renewed here, yet the expected message names the version: a file of
    // another format is reported as such and not as damaged content.
    version[4] = 2;
    StoreSaveData unknown = good;
    // The unknown id stands in the middle, so the row also shows that dropping it keeps the order
    // of the others.
    unknown.unlockedProductsIds = {0, 5, 77, 1, 6};
    StoreSaveData locked = good;
    // Colour 3 exists but is not owned, while 1 is owned but is no hat. Each selection falls back
    // to its own default, 0 and 5, and the list of owned products stays whole.
    locked.selectedCharacterSkinId = 3;
    locked.selectedCharacterHatId = 1;  // a colour's id

    struct Case {
        const char* name;
        // When false, no file is written and the row loads as a first launch.
        bool write;
        std::string bytes;
        const char* logged;  // at error level when the file is set aside, else warning
        // Tells damage from mere disagreement with the catalogue: damaged bytes are moved away and
        // replaced by defaults, while a readable file is corrected in place.
        bool setAside;
        std::vector<std::int32_t> unlocked;
        std::int32_t skin, hat;
    } cases[] = {
        {"missing", false, "", nullptr, false, {0, 5}, 0, 5},
        {"empty", true, "", "too short (0 bytes)", true, {0, 5}, 0, 5},
        {"truncated", true, bytes.substr(0, bytes.size() - 3), "does not match 4 ids", true, {0, 5}, 0, 5},
        {"one flipped byte", true, flipped, "checksum mismatch", true, {0, 5}, 0, 5},
        {"wrong version", true, version, "format version 2, expected 1", true, {0, 5}, 0, 5},
        {"unknown ids",
         true,
         unknown.Encode(),
         "product 77, which the catalogue no longer has",
         false,
         {0, 5, 1, 6},
         1,
         6},
        {"selected but locked",
         true,
         locked.Encode(),
         "the selected colour 3 is not an unlocked colour",
         false,
         {0, 5, 1, 6},
         0,
         5},
        {"the good file", true, bytes, nullptr, false, {0, 5, 1, 6}, 1, 6},
    };
    StoreScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        // An aside copy left by an earlier row would push the next one to a numbered name, and the
        // check of its bytes would read the wrong file.
        std::filesystem::remove(Aside());
        if (c.write) WriteFile(c.bytes);
        // Drops the messages of the scene and of earlier rows, so the exact counts below belong to
        // this load alone.
        log.Clear();
        StoreController::LoadSave();
        if (c.logged != nullptr) {
            EXPECT_EQ(log.Count(c.setAside ? LogLevel::Error : LogLevel::Warning, c.logged), 1);
        } else {
            // A missing file and a good one are both ordinary, so neither may log a warning or an
            // error.
            EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
        }
        if (c.setAside) {
            EXPECT_EQ(log.Count(LogLevel::Error, File().string()), 1);
            // The copy must match byte for byte, so that nothing of the player's file is lost by
            // setting it aside.
            EXPECT_EQ(ReadFile(Aside()), c.bytes);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Aside()));
        }
        EXPECT_EQ(StoreController::savedData.unlockedProductsIds, c.unlocked);
        EXPECT_EQ(StoreController::SelectedCharacterSkinId(), c.skin);
        EXPECT_EQ(StoreController::SelectedCharacterHatId(), c.hat);
    }
}

TEST_F(StoreModelTest, EachDamagedFileIsKeptUnderItsOwnName) {
    StoreScene scene;
    const std::string damaged[] = {"", "first damaged", "second damaged"};
    for (const std::string& bytes : damaged) {
        WriteFile(bytes);
        StoreController::LoadSave();
    }
    for (std::size_t n = 0; n < std::size(damaged); ++n) {
        std::filesystem::path copy = Aside();
        // The first copy has the plain name, and the next two end in .1 and .2.
        if (n > 0) copy += "." + std::to_string(n);
        SCOPED_TRACE(copy.string());
        // The trailing "and" closes the name. Without it the text for the plain name would also
        // match the messages for .1 and .2, and the count would be 3.
        EXPECT_EQ(log.Count(LogLevel::Error, "kept it as " + copy.string() + " and"), 1);
        EXPECT_EQ(ReadFile(copy), damaged[n]);
    }
    EXPECT_EQ(StoreController::savedData.unlockedProductsIds, (std::vector<std::int32_t>{0, 5}));
}

// A store file out of reach is the player's progress, not damage: never moved aside or saved over.
TEST_F(StoreModelTest, AStoreFileThatCannotBeReadIsLeftInPlaceAndNotSavedOver) {
    const struct {
        const char* name;
        bool folder;  // else a link to itself, which no one can open
        const char* logged;
    } cases[] = {{"a folder", true, "is not a regular file"},
                 {"a link loop", false, "Too many levels of symbolic links"}};
    StoreScene scene;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears either kind of entry, the saved file or what the previous row put there; a plain
        // remove would fail on a folder with something in it.
        std::filesystem::remove_all(File());
        if (c.folder)
            std::filesystem::create_directory(File());
        else
            std::filesystem::create_symlink(File().filename(), File());
        log.Clear();
        StoreController::LoadSave();
        EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "saves nothing over it"), 1);
        EXPECT_EQ(StoreController::savedData.unlockedProductsIds, (std::vector<std::int32_t>{0, 5}));
        // Each row needs its own 100 coins, as the purchase spends them. The load has put the
        // defaults back, so colour 1 can be bought again.
        GameController::SetCoins(100);
        EXPECT_TRUE(StoreController::TryToBuyProduct(1)) << "play goes on with the defaults";
        // The purchase counts in memory, but saving keeps reporting failure for as long as this
        // load's result stands.
        EXPECT_FALSE(StoreController::Save());
        // Looks at the entry itself without following it; following the looping link would end in
        // an error.
        const auto status = std::filesystem::symlink_status(File());
        EXPECT_EQ(std::filesystem::is_directory(status), c.folder);
        EXPECT_EQ(std::filesystem::is_symlink(status), !c.folder);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Aside())));
    }
    // With the obstacle gone, the next load finds no file at all, which lifts the ban on saving.
    std::filesystem::remove_all(File());
    StoreController::LoadSave();
    EXPECT_TRUE(StoreController::Save()) << "a file back within reach is saved again";
}

TEST_F(StoreModelTest, ACrashBeforeTheRenameLeavesTheLastSavedFile) {
    StoreScene scene;
    GameController::SetCoins(100);
    ASSERT_TRUE(StoreController::TryToBuyProduct(1));
    // A copy, not a reference, because the next purchase changes the shared record.
    const StoreSaveData saved = StoreController::savedData;
    GameController::SetCoins(150);
    // Has to come before the purchase, since it is the save made inside TryToBuyProduct that is
    // cut short.
    StoreController::SimulateCrashBeforeRename();
    ASSERT_TRUE(StoreController::TryToBuyProduct(6));
    // The new content was written to a side file and never renamed over the real one, so exactly
    // one such file remains.
    EXPECT_EQ(engine::DurableFile::Leftovers(dataDir() / "StoreData.dat").size(), 1u);
    // The process dies here: what the next start reads is the file on disk.
    StoreController::LoadSave();
    // Hat 6 is gone and colour 1 is kept: the interrupted save neither replaced nor damaged the
    // earlier file.
    EXPECT_EQ(StoreController::savedData, saved);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(StoreModelTest, ASelectionAloneIsSavedAtFocusLossAndWhenTheStoreGoes) {
    StoreScene scene;
    StoreController::UnlockProduct(6);
    ASSERT_TRUE(StoreController::TryToSelectProduct(5));
    // The grant of hat 6 was saved at once, but the selection of hat 5 after it is held only in
    // memory.
    EXPECT_EQ(OnDisk().selectedCharacterHatId, 6);
    // Gaining focus writes nothing; only losing it does.
    StoreController::instance->OnApplicationFocus(true);
    EXPECT_EQ(OnDisk().selectedCharacterHatId, 6);
    StoreController::instance->OnApplicationFocus(false);
    EXPECT_EQ(OnDisk().selectedCharacterHatId, 5);
    ASSERT_TRUE(StoreController::TryToSelectProduct(6));
    // Reopening destroys the old controller and lets a new one read the file. The file held hat 5
    // until then, so finding hat 6 shows that the old controller saved on its way out.
    scene.Open();
    EXPECT_EQ(StoreController::SelectedCharacterHatId(), 6);
}

TEST_F(StoreModelTest, CharactersWearColoursAndShareTheModelsOfAHat) {
    StoreScene scene;
    // Builds the least a character needs to wear products: a renderer for the colour and a
    // transform to hang hats on. The returned setting only points at these objects; the scene owns
    // them.
    auto character = [](const char* name) {
        engine::GameObject& root = engine::GameObject::Create(name);
        engine::GameObject& body = engine::GameObject::Create("Body", &root.transform());
        ProductSetting setting;
        setting.skin = {&body.AddComponent<engine::MeshRenderer>()};
        setting.hatHolder = &engine::GameObject::Create("HatHolder", &root.transform()).transform();
        return setting;
    };
    ProductSetting a = character("A");
    ProductSetting b = character("B");
    auto* red = StoreController::GetProduct<CharacterColorProduct>(1);
    auto* cap = StoreController::GetProduct<CharacterHatProduct>(5);
    auto* crown = StoreController::GetProduct<CharacterHatProduct>(6);
    ASSERT_TRUE(red && cap && crown && cap->ProductPool() != nullptr);
    a.ApplyProduct(red);
    EXPECT_EQ(a.skin[0]->sharedMaterial()->color(), red->SkinColor());
    // B was built the same way and must stay white, so a colour applied to one character cannot
    // leak to another through a common material.
    EXPECT_EQ(b.skin[0]->sharedMaterial()->color(), engine::Color::white());

    // Counts only active children, as a model that is taken off may remain under the holder while
    // switched off.
    auto worn = [](const ProductSetting& s) {
        std::vector<engine::GameObject*> on;
        for (int i = 0; i < s.HatHolder()->childCount(); ++i)
            if (s.HatHolder()->GetChild(i)->gameObject().activeSelf())
                on.push_back(&s.HatHolder()->GetChild(i)->gameObject());
        return on;
    };
    a.ApplyProduct(cap);
    b.ApplyProduct(cap);
    ASSERT_EQ(worn(a).size(), 1u);
    ASSERT_EQ(worn(b).size(), 1u);
    // One product serves both characters, but each gets a model of its own from the pool.
    EXPECT_NE(worn(a)[0], worn(b)[0]);
    EXPECT_EQ(worn(a)[0]->transform().localPosition(), cap->ModelPosition());
    // Finding the name at position 0 is a test for how it starts, so a suffix on the pooled copy
    // does not matter.
    EXPECT_EQ(worn(a)[0]->name().rfind("cap", 0), 0u);
    a.ApplyProduct(crown);
    ASSERT_EQ(worn(a).size(), 1u);
    EXPECT_EQ(worn(a)[0]->name().rfind("crown", 0), 0u);
    // The cap A took off goes back to its pool: the next wearer gets that one, not a new model.
    const std::size_t capModels = cap->ProductPool()->pooledObjects().size();
    ProductSetting c = character("C");
    c.ApplyProduct(cap);
    EXPECT_EQ(cap->ProductPool()->pooledObjects().size(), capModels);
}

TEST_F(StoreModelTest, ABadCatalogueNamesFileAndFieldAndTheBuiltInOneOpens) {
    // Starts from a fresh, valid catalogue each time, so every row has exactly one fault. Products
    // are listed in the order of their ids, so index 6 is the crown with id 6.
    auto with = [](auto change) {
        nlohmann::json c = tt::test::SmallCatalogue();
        change(c);
        return c;
    };
    struct Case {
        const char* name;
        nlohmann::json catalogue;
        const char* problem;
    } cases[] = {
        {"a price that is text", with([](auto& c) { c["characterHatPrice"] = "cheap"; }),
         "store.json: field 'characterHatPrice'"},
        {"an unknown type", with([](auto& c) { c["products"][2]["type"] = "Shoes"; }),
         "store.json: field 'products[2].type': expected"},
        {"a repeated id", with([](auto& c) { c["products"][3]["id"] = 1; }),
         "store.json: field 'products[3].id': id 1 is used by an earlier product"},
        {"an unknown hat model", with([](auto& c) { c["products"][6]["model"] = "sombrero"; }),
         "store.json: field 'products[6].model': unknown hat model \"sombrero\""},
        {"hats only on Page2", with([](auto& c) {
             for (auto& p : c["products"])
                 if (p["type"] == "CharacterHatProduct") p["page"] = "Page2";
         }),
         "store.json: field 'products': CharacterHatProduct products on Page2 but none on an earlier page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tt::test::TempFolder folder;
        std::ofstream(folder.path() / "store.json") << c.catalogue.dump();
        // The content root is shared by the whole process. It is put back right after the load,
        // before any fatal check could leave the test early and strand later tests in a deleted
        // folder.
        const std::filesystem::path previous = engine::content::Root();
        engine::content::SetRoot(folder.path());
        log.Clear();
        const auto database = StoreDatabase::Load();
        engine::content::SetRoot(previous);
        EXPECT_EQ(log.Count(LogLevel::Error, c.problem), 1);
        EXPECT_EQ(log.Count(LogLevel::Error,
                            "store.json cannot be used; the store starts with its built-in catalogue"),
                  1);
        // Fatal, because the lines after it read the first product.
        ASSERT_EQ(database->products.size(), 1u);
        EXPECT_TRUE(database->products[0]->IsDefault());
        EXPECT_EQ(database->products[0]->Type(), StoreProductType::CharacterColorProduct);
    }
}

TEST_F(StoreModelTest, EveryHatModelHasAVisibleIconOfItsOwn) {
    std::set<std::vector<std::uint8_t>> distinct;
    for (const std::string& model : HatModels::ModelNames()) {
        SCOPED_TRACE(model);
        const engine::Sprite* icon = HatModels::Icon(model);
        ASSERT_NE(icon, nullptr);
        // The icon's part of a shared atlas, in pixels, so the loops stay inside this one icon.
        const engine::Rect r = icon->region();
        std::vector<std::uint8_t> pixels;
        int covered = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const engine::Color c = icon->atlas()->GetPixel(x, y);
                covered += c.a > 0.5f ? 1 : 0;
                // Only the red channel is kept, which is enough to tell the icons apart as long as
                // they differ somewhere in it.
                pixels.push_back(static_cast<std::uint8_t>(c.r * 255.0f));
            }
        // Large enough to read at phone size, but not a filled square.
        const float share = static_cast<float>(covered) / (r.width * r.height);
        EXPECT_GT(share, 0.08f);
        EXPECT_LT(share, 0.9f);
        distinct.insert(pixels);
        // A second request must return the same sprite and not draw a new one.
        EXPECT_EQ(HatModels::Icon(model), icon);
    }
    // The set drops equal pixel lists, so its size falls short if two models look the same.
    EXPECT_EQ(distinct.size(), HatModels::ModelNames().size());
    for (const std::string& model : HatModels::ModelNames())
        EXPECT_NE(HatModels::Find(model), nullptr) << model;
    EXPECT_EQ(HatModels::Icon("sombrero"), nullptr);
}

TEST_F(StoreModelTest, TheShippedCatalogueReads) {
    const auto database = StoreDatabase::Load();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(database->GetPagesAmountPerProducts(), (std::vector<int>{2, 2}));
    for (const auto& product : database->products) {
        if (auto* hat = dynamic_cast<CharacterHatProduct*>(product.get())) {
            // Icons are looked up by model name, so a shipped hat without one would leave its cell
            // in the store empty.
            EXPECT_NE(hat->UnlockedIcon(), nullptr);
        }
    }
}

}  // namespace
