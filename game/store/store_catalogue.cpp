/*
 * Turns the JSON of a store catalogue into plain records and collects what is wrong with it as
 * readable messages. Read takes the prices first, then hands each element of the product list to
 * ReadEntry, which leaves its enum fields to ReadEnum. Checks that span several products, such as
 * repeated ids and pages left empty, run in Read because a single entry cannot see them. A bad
 * entry does not stop the others, so one run can report several problems.
 */
#include "game/store/store_catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "engine/core/content.h"

namespace {

const char* TypeName(StoreProductType type) {
    return type == StoreProductType::CharacterColorProduct ? "CharacterColorProduct" : "CharacterHatProduct";
}

// Matches the text against values and gives its index, which ReadEntry casts straight to the enum,
// so each list must stand in the order of the enumerators' values. An optional field that is
// absent leaves out as the caller set it.
bool ReadEnum(engine::content::Fields& f, std::string_view name, const std::vector<std::string_view>& values,
              int& out, bool required) {
    if (!required && !f.Has(name)) return f.ok();
    std::string text;
    if (!f.String(name, text, required)) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (text == values[i]) {
            out = static_cast<int>(i);
            return true;
        }
    // Two values read as "Page1" or "Page2"; three would read as "A", "B" or "C".
    std::string expected;
    for (std::size_t i = 0; i < values.size(); ++i)
        expected +=
            (i == 0 ? "\"" : (i + 1 == values.size() ? " or \"" : ", \"")) + std::string(values[i]) + "\"";
    f.Fail(name, "expected " + expected);
    return false;
}

bool ReadEntry(engine::content::Fields& f, StoreCatalogueEntry& e) {
    int page = 0;
    int type = 0;
    int behaviour = 0;
    f.Int("id", e.id);
    f.String("productName", e.productName);
    // Checked only while f is ok, so a name that could not be read is not reported as empty too.
    if (f.ok() && e.productName.empty()) f.Fail("productName", "must not be empty");
    ReadEnum(f, "page", {"Page1", "Page2"}, page, true);
    ReadEnum(f, "type", {"CharacterHatProduct", "CharacterColorProduct"}, type, true);
    ReadEnum(f, "behaviourType", {"Default", "Dummy"}, behaviour, false);
    f.Bool("isDefault", e.isDefault, false);
    if (!f.ok()) return false;
    e.page = static_cast<StorePageName>(page);
    e.type = static_cast<StoreProductType>(type);
    e.behaviourType = static_cast<BehaviourType>(behaviour);
    if (e.type == StoreProductType::CharacterColorProduct) {
        std::string hex;
        if (f.String("skinColor", hex) && !engine::Color::FromHex(hex.c_str(), e.skinColor))
            f.Fail("skinColor", "expected \"#RRGGBB\"");
        return f.ok();
    }
    f.String("model", e.model);
    if (f.ok() && std::find(kHatModelNames.begin(), kHatModelNames.end(), e.model) == kHatModelNames.end()) {
        std::string known;
        for (std::string_view n : kHatModelNames) known += (known.empty() ? "" : ", ") + std::string(n);
        f.Fail("model", "unknown hat model \"" + e.model + "\" (known: " + known + ")");
    }
    if (const nlohmann::json* at = f.Array("modelPosition", false)) {
        // The size is tested first, so the three elements exist by the time they are looked at.
        // Without the field the position stays at zero.
        if (at->size() != 3 || !(*at)[0].is_number() || !(*at)[1].is_number() || !(*at)[2].is_number())
            f.Fail("modelPosition", "expected three numbers");
        else
            e.modelPosition = {(*at)[0].get<float>(), (*at)[1].get<float>(), (*at)[2].get<float>()};
    }
    f.Bool("autoCreatePool", e.autoCreatePool, false);
    return f.ok();
}

}  // namespace

int StoreCatalogue::CountOnPage(StorePageName page, StoreProductType type) const {
    return static_cast<int>(
        std::count_if(products.begin(), products.end(),
                      [&](const StoreCatalogueEntry& e) { return e.page == page && e.type == type; }));
}

bool StoreCatalogue::Read(const nlohmann::json& json, const std::string& file, StoreCatalogue& out,
                          std::vector<std::string>& problems) {
    // The list may already hold messages from an earlier call, so success is judged by whether it
    // grew, not by whether it is empty.
    const std::size_t before = problems.size();
    engine::content::Fields f(file, json);
    f.Int("characterColorSkinPrice", out.characterColorSkinPrice);
    f.Int("characterHatPrice", out.characterHatPrice);
    f.Int("coinsForAdsAmount", out.coinsForAdsAmount);
    if (f.ok())
        for (auto [name, value] : {std::pair{"characterColorSkinPrice", out.characterColorSkinPrice},
                                   std::pair{"characterHatPrice", out.characterHatPrice},
                                   std::pair{"coinsForAdsAmount", out.coinsForAdsAmount}})
            if (value < 0) f.Fail(name, "must not be negative");
    const nlohmann::json* list = f.Array("products");
    if (!f.ok()) {
        problems.push_back(f.error());
        return false;
    }
    std::set<std::int32_t> ids;
    std::set<std::string> hatNames;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = fmt::format("products[{}]", i);
        engine::content::Fields entry = f.Child((*list)[i], at);
        StoreCatalogueEntry e;
        if (!ReadEntry(entry, e)) {
            problems.push_back(entry.error());
            continue;
        }
        // A repeated id or hat name is reported but the record is still kept, so the page check
        // below counts it.
        if (!ids.insert(e.id).second)
            problems.push_back(
                fmt::format("{}: field '{}.id': id {} is used by an earlier product", file, at, e.id));
        // Colours stop at the type test, so they may share names with each other and with hats.
        if (e.type == StoreProductType::CharacterHatProduct && !hatNames.insert(e.productName).second)
            problems.push_back(fmt::format(
                "{}: field '{}.productName': \"{}\" names an earlier hat (hat names name their pools)", file,
                at, e.productName));
        out.products.push_back(std::move(e));
    }
    // The grid indexes pages by page value: a type on Page2 must fill Page1 first.
    for (StoreProductType type :
         {StoreProductType::CharacterColorProduct, StoreProductType::CharacterHatProduct}) {
        // With hats on Page2 alone, page 0 is empty and sets gap, then page 1 has products and is
        // reported. A type with no products at all passes.
        bool gap = false;
        for (int page = 0; page < kStorePageNamesCount; ++page) {
            const bool empty = out.CountOnPage(static_cast<StorePageName>(page), type) == 0;
            if (!empty && gap)
                problems.push_back(
                    fmt::format("{}: field 'products': {} products on Page{} but none on an earlier page",
                                file, TypeName(type), page + 1));
            gap = gap || empty;
        }
    }
    return problems.size() == before;
}
