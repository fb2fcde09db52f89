// Random bytes as the store file and as the catalogue: StoreData.dat either decodes or is refused
// with a reason, and what decodes encodes back to bytes that decode to the same data; the catalogue
// reader either reads or lists problems, never crashes. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/store/store_catalogue.h"
#include "game/store/store_save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        StoreSaveData decoded;
        std::string error;
        if (!StoreSaveData::Decode(bytes, decoded, error)) {
            if (error.empty()) std::abort();  // a refusal always says why
            return 0;
        }
        StoreSaveData again;
        if (!StoreSaveData::Decode(decoded.Encode(), again, error) || !(again == decoded)) std::abort();
    } else {
        const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
        if (json.is_discarded()) return 0;
        StoreCatalogue catalogue;
        std::vector<std::string> problems;
        if (!StoreCatalogue::Read(json, "store.json", catalogue, problems) && problems.empty()) std::abort();
    }
    return 0;
}
