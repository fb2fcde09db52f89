/*
 * Keeps one static record of unlocked and selected products in step with the store file and with
 * the listeners of the selection event. Awake publishes the instance, seeds the random stream,
 * initialises the database and only then loads the file, because cleaning the loaded state and
 * granting defaults look products up through the instance. Purchases and grants follow one path:
 * record the unlock, select the product, save. Selecting raises the event but does not write the
 * file. The saveBlocked flag, set while loading, turns later saves into no-ops until a load or a
 * reset clears it.
 */
#include "game/store/store_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/durable_file.h"
#include "engine/platform/platform.h"
#include "game/flow/game_controller.h"

StoreController* StoreController::instance = nullptr;
bool StoreController::IsInitialized = false;
StoreSaveData StoreController::savedData;

namespace {

constexpr const char* kTag = "[Store Module]: ";

// Built on the first call, so subscribing works even while other static objects are still being
// initialised.
StoreController::StoreCallBack& SelectedEvent() {
    static StoreController::StoreCallBack event;
    return event;
}

bool crashBeforeRename = false;
// Set when the file on disk could not be read or moved aside: it is the player's progress, never
// saved over while the game runs on defaults.
bool saveBlocked = false;
constexpr std::uint32_t kRandomSeed = 0x57043u;

// The initialiser does the registration as a side effect, so ResetStatics is hooked up without a
// call from elsewhere.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { StoreController::ResetStatics(); });
    return true;
}();

const char* TypeName(StoreProductType type) {
    return type == StoreProductType::CharacterColorProduct ? "colour" : "hat";
}

// Keeps what the catalogue still sells and a selection that can stand.
void CleanLoadedState(const StoreDatabase& database, StoreSaveData& data) {
    // Filtered before the test for an empty list, so a file whose unlocked products have all left
    // the catalogue also gets the defaults again.
    std::vector<std::int32_t> kept;
    for (std::int32_t id : data.unlockedProductsIds) {
        if (database.FindProduct(id) != nullptr) {
            kept.push_back(id);
        } else {
            engine::Log::Warning(
                fmt::format("{}the store file unlocks product {}, which the catalogue no longer "
                            "has; dropped it",
                            kTag, id));
        }
    }
    data.unlockedProductsIds = std::move(kept);
    if (data.unlockedProductsIds.empty()) return;  // the defaults are granted afresh
    for (StoreProductType type :
         {StoreProductType::CharacterColorProduct, StoreProductType::CharacterHatProduct}) {
        std::int32_t& selected = type == StoreProductType::CharacterColorProduct
                                     ? data.selectedCharacterSkinId
                                     : data.selectedCharacterHatId;
        const StoreProduct* product = database.FindProduct(selected);
        // A selection stands only if the id exists, is of this type and is unlocked. If the hat
        // slot holds the id of a colour, the type test fails and the hat fallback takes its place.
        if (product != nullptr && product->type == type && data.IsProductUnlocked(selected)) continue;
        const std::int32_t fallback = database.FallbackSelectionId(type);
        engine::Log::Warning(fmt::format("{}the selected {} {} is not an unlocked {}; selected {} instead",
                                         kTag, TypeName(type), selected, TypeName(type), fallback));
        selected = fallback;
        const StoreProduct* chosen = database.FindProduct(fallback);
        // Only a default product is unlocked along with being selected; any other fallback is not
        // unlocked here, so cleaning a file does not give away something that has to be bought.
        if (chosen != nullptr && chosen->isDefault) data.UnlockProduct(fallback);
    }
}

}  // namespace

void StoreController::ResetStatics() {
    (void)kResetRegistered;
    instance = nullptr;
    IsInitialized = false;
    savedData = StoreSaveData{};
    crashBeforeRename = false;
    saveBlocked = false;
    Random().Seed(kRandomSeed);
    SelectedEvent().Clear();
}

engine::RandomGenerator& StoreController::Random() {
    static engine::RandomGenerator generator(kRandomSeed);
    return generator;
}

StoreDatabase* StoreController::Database() {
    return instance != nullptr ? instance->storeDatabase.get() : nullptr;
}

StoreController::StoreCallBack& StoreController::OnProductSelected() {
    return SelectedEvent();
}

std::int32_t StoreController::GetSelectedProductSkinID(StoreProductType type) {
    return type == StoreProductType::CharacterColorProduct ? savedData.selectedCharacterSkinId
                                                           : savedData.selectedCharacterHatId;
}

void StoreController::SetSelectedProductSkinID(StoreProductType type, std::int32_t id) {
    if (type == StoreProductType::CharacterColorProduct)
        savedData.selectedCharacterSkinId = id;
    else
        savedData.selectedCharacterHatId = id;
}

StoreProduct* StoreController::GetProduct(std::int32_t id) {
    StoreDatabase* database = Database();
    if (database == nullptr || database->products.empty()) {
        engine::Log::Warning("There are no available products in the Store DB");
        return nullptr;
    }
    if (StoreProduct* product = database->FindProduct(id)) return product;
    engine::Log::Error("Product with id: " + std::to_string(id) + " is not found.");
    return database->products.front().get();
}

StoreProduct* StoreController::GetSelectedProduct(StoreProductType type) {
    return GetProduct(GetSelectedProductSkinID(type));
}

std::int32_t StoreController::GetProductPrice(StoreProductType type) {
    StoreDatabase* database = Database();
    return database != nullptr ? database->GetProductPrice(type) : 0;
}

bool StoreController::TryToBuyProduct(StoreProduct* product) {
    if (product == nullptr) return false;
    // Paying twice for one product would only take coins: an unlocked product is not for sale.
    if (IsProductUnlocked(product->id)) return false;
    if (!product->CanBeUnlocked()) return false;
    product->Unlock();
    // The unlock has to be in savedData before the selection, since TryToSelectProduct refuses a
    // locked product, and Save comes last so that one write holds both changes.
    savedData.UnlockProduct(product->id);
    TryToSelectProduct(product->id);
    Save();
    return true;
}

bool StoreController::TryToBuyProduct(std::int32_t id) {
    return TryToBuyProduct(GetProduct(id));
}

void StoreController::UnlockProduct(StoreProduct* product) {
    if (product != nullptr) UnlockProduct(product->id);
}

// Also runs once for each default product during LoadSave. A save is attempted even when the
// product was unlocked and selected already.
void StoreController::UnlockProduct(std::int32_t id) {
    savedData.UnlockProduct(id);
    TryToSelectProduct(id);
    Save();
}

bool StoreController::IsProductUnlocked(const StoreProduct* product) {
    return product != nullptr && IsProductUnlocked(product->id);
}

bool StoreController::IsProductUnlocked(std::int32_t id) {
    return savedData.IsProductUnlocked(id);
}

bool StoreController::TryToSelectProduct(StoreProduct* product) {
    if (product == nullptr || !IsProductUnlocked(product->id)) return false;
    if (GetSelectedProductSkinID(product->type) == product->id) return false;
    // The new id is stored before the event, so a listener that asks for the selection gets this
    // product.
    SetSelectedProductSkinID(product->type, product->id);
    SelectedEvent().Invoke(product);
    return true;
}

bool StoreController::TryToSelectProduct(std::int32_t id) {
    return TryToSelectProduct(GetProduct(id));
}

StoreProduct* StoreController::GetRandomProduct(StoreProductType type) {
    StoreDatabase* database = Database();
    if (database == nullptr || database->products.empty()) {
        engine::Log::Warning("There are no available products in the Store DB");
        return nullptr;
    }
    return database->GetRandomProduct(type);
}

StoreProduct* StoreController::GetRandomLockedProduct() {
    StoreDatabase* database = Database();
    return database != nullptr ? database->GetRandomLockedProduct() : nullptr;
}

std::filesystem::path StoreController::SavePath() {
    return engine::Platform::dataPath() / SAVE_FILE_NAME;
}

void StoreController::SimulateCrashBeforeRename() {
    crashBeforeRename = true;
}

bool StoreController::Save() {
    // Returns before the crash flag is read, so a blocked save leaves the flag set for a later
    // one.
    if (saveBlocked) return false;
    std::string error;
    const bool stop = crashBeforeRename;
    crashBeforeRename = false;
    const auto result = engine::DurableFile::Replace(SavePath(), savedData.Encode(), error, stop);
    if (result == engine::DurableFile::ReplaceResult::Replaced) return true;
    // A stop before the rename was asked for, so it gives false without an error in the log.
    if (result != engine::DurableFile::ReplaceResult::StoppedBeforeRename)
        engine::Log::Error(std::string(kTag) + "could not save the store: " + error);
    return false;
}

void StoreController::LoadSave() {
    const std::filesystem::path path = SavePath();
    // Starting from a fresh record means the cases that read nothing need no work of their own:
    // they go on to the grant of defaults at the end.
    savedData = StoreSaveData{};
    saveBlocked = false;
    // A write that never finished: the file itself still holds the truth.
    engine::DurableFile::RemoveLeftovers(path);
    std::string bytes;
    std::string error;
    switch (engine::DurableFile::ReadRegular(path, bytes, error)) {
        case engine::DurableFile::ReadResult::Missing:
            break;
        case engine::DurableFile::ReadResult::NotRegular:
        case engine::DurableFile::ReadResult::Unreadable:
            // Not damaged, only out of reach (permissions, a folder in its place): kept as it is.
            saveBlocked = true;
            engine::Log::Error(fmt::format(
                "{}{}; the store runs with the default products and saves nothing over it", kTag, error));
            break;
        case engine::DurableFile::ReadResult::Read: {
            std::string why;
            StoreSaveData read;
            // Decoding goes into a separate record, so a file that fails halfway leaves savedData
            // at its fresh state.
            if (StoreSaveData::Decode(bytes, read, why)) {
                savedData = std::move(read);
                if (StoreDatabase* database = Database()) CleanLoadedState(*database, savedData);
                break;
            }
            // Each damaged file is kept under its own name: a later one never replaces an earlier copy.
            const std::filesystem::path aside = engine::DurableFile::FreeAsideName(path);
            std::error_code ec;
            std::filesystem::rename(path, aside, ec);
            // If the rename fails, the damaged file is still at path and a save would overwrite
            // it, so saving is blocked; after a successful rename the path is free for a new file.
            saveBlocked = static_cast<bool>(ec);
            engine::Log::Error(fmt::format(
                "{}{} is damaged ({}); {} and started with the default products", kTag, path.string(), why,
                ec ? "could not move it aside (" + ec.message() + "), so it is left in place, not saved over,"
                   : "kept it as " + aside.string()));
            break;
        }
    }
    if (savedData.unlockedProductsIds.empty()) {
        StoreDatabase* database = Database();
        if (database == nullptr) return;
        // Each grant also selects, so with two default colours the later one ends up selected,
        // which is the same pick FallbackSelectionId makes. While saving is blocked these grants
        // live in memory only.
        for (std::int32_t id : database->GetDefaultSkinsIDs()) UnlockProduct(id);
    }
}

// For level 2 and 30 coins the mix is 2 * 7919 + 30 = 15868, and XOR with the constant gives the
// seed 0x54DBF; the same level and coins repeat the same draws. IsInitialized is true before
// LoadSave, so listeners called while defaults are granted already see it set.
void StoreController::Awake() {
    instance = this;
    // Unsigned: a saved level and coins near the integer limit wrap the seed instead of overflowing.
    Random().Seed(kRandomSeed ^ (static_cast<std::uint32_t>(GameController::LevelNumber()) * 7919u +
                                 static_cast<std::uint32_t>(GameController::Coins())));
    if (!storeDatabase) {
        engine::Log::Error(std::string(kTag) + "no catalogue; the store starts with its built-in one");
        storeDatabase = StoreDatabase::BuiltIn();
    }
    storeDatabase->Init();
    IsInitialized = true;
    LoadSave();
}

void StoreController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) Save();
}

void StoreController::OnDestroy() {
    // When a newer controller has already taken over instance, the older one must not clear the
    // statics that now belong to its successor.
    if (instance != this) return;
    Save();
    instance = nullptr;
    IsInitialized = false;
}
