// The store's small shared vocabulary: product types, grid pages, behaviour kinds and the model
// names of the hats. Header only, so the content check can read a catalogue without the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class StoreProductType : std::int32_t { CharacterHatProduct = 0, CharacterColorProduct = 1 };
inline constexpr int kStoreProductTypesCount = 2;

// The store-grid page a product shows on.
enum class StorePageName : std::int32_t { Page1 = 0, Page2 = 1 };
inline constexpr int kStorePageNamesCount = 2;

// A Dummy product shows in the grid but is never a candidate for a random unlock.
enum class BehaviourType : std::int32_t { Default = 0, Dummy = 1 };

struct SpecialField {
    std::string name;
    std::string value;
};

// The hats made in code (HatModels), by the name a catalogue gives them; "none" wears no hat.
inline constexpr std::array<std::string_view, 13> kHatModelNames = {
    "none", "cap",       "crown",  "tophat", "party", "beanie", "viking",
    "halo", "propeller", "cowboy", "chef",   "bunny", "flower"};
