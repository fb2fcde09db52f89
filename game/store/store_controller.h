// The store's state and rules: which products are unlocked, which colour and which hat are
// selected, buying for coins, granting, selecting, random picks, and the store file. One controller
// per scene; its state is static so the screens and every character reach it without a reference.
//
// The file is rewritten after every purchase and grant, when the game loses focus and when the
// controller goes; a choice of an owned product the player makes in the store saves too. A damaged
// file is logged, kept aside as "StoreData.dat.corrupt" (then ".corrupt.1", ... each copy kept) and
// replaced by a fresh state with the default products. A file that cannot be read (permissions, a
// folder in its place) or moved aside is left as it is: the game runs with the default products and
// saves nothing over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "game/store/store_database.h"
#include "game/store/store_product.h"
#include "game/store/store_save_data.h"

class StoreController : public engine::Behaviour {
public:
    using StoreCallBack = engine::Event<StoreProduct*>;

    static constexpr const char* SAVE_FILE_NAME = "StoreData.dat";

    // Authored: the catalogue (the scene hands over the loaded one).
    std::shared_ptr<StoreDatabase> storeDatabase;

    static StoreController* instance;
    // True once a controller's creation step is done.
    static bool IsInitialized;
    static StoreSaveData savedData;

    // Null without a controller.
    static StoreDatabase* Database();
    // Raised with each newly selected product, in subscription order.
    static StoreCallBack& OnProductSelected();

    static std::int32_t SelectedCharacterSkinId() { return savedData.selectedCharacterSkinId; }
    static std::int32_t SelectedCharacterHatId() { return savedData.selectedCharacterHatId; }
    static std::int32_t GetSelectedProductSkinID(StoreProductType type);
    static void SetSelectedProductSkinID(StoreProductType type, std::int32_t id);

    // The product of that id; an unknown id logs and gives the first product of the catalogue.
    // Null only when there is no catalogue or it is empty.
    static StoreProduct* GetProduct(std::int32_t id);
    template <typename T>
    static T* GetProduct(std::int32_t id) {
        return dynamic_cast<T*>(GetProduct(id));
    }
    static StoreProduct* GetSelectedProduct(StoreProductType type);
    template <typename T>
    static T* GetSelectedProduct(StoreProductType type) {
        return dynamic_cast<T*>(GetSelectedProduct(type));
    }
    static std::int32_t GetProductPrice(StoreProductType type);

    // Charges the price, unlocks, selects and saves. False, with nothing charged, for a product
    // that is unlocked already or that the coins do not cover.
    static bool TryToBuyProduct(StoreProduct* product);
    static bool TryToBuyProduct(std::int32_t id);
    // Grants without coins, selects and saves.
    static void UnlockProduct(StoreProduct* product);
    static void UnlockProduct(std::int32_t id);
    static bool IsProductUnlocked(const StoreProduct* product);
    static bool IsProductUnlocked(std::int32_t id);
    // False for a locked product or the one already selected (no event then).
    static bool TryToSelectProduct(StoreProduct* product);
    static bool TryToSelectProduct(std::int32_t id);
    // Null (logged) without products, or none of the type.
    static StoreProduct* GetRandomProduct(StoreProductType type);
    static StoreProduct* GetRandomLockedProduct();

    // The store's own random stream (random products, the random unlock), apart from the shared one
    // so that what characters wear never changes how a seeded match plays. Seeded at creation from
    // the saved level and coins, so outfits change from run to run and repeat for the same save.
    static engine::RandomGenerator& Random();

    // Writes the state to the file whole; false (logged) when it could not be written, and false
    // without a write while the file on disk could not be read or moved aside at the last load.
    static bool Save();
    // Replaces the state from the file (see the class comment).
    static void LoadSave();
    static std::filesystem::path SavePath();
    // Test hook: the next save writes the temporary file and stops before the rename, as a crash
    // between the two would.
    static void SimulateCrashBeforeRename();

    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    static void ResetStatics();
};
