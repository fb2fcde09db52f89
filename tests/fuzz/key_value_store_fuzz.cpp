// Random bytes as the saved key-value store file: loading never crashes; a loaded store saves, and
// what it saved loads back with the same entries plus the one written on top.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return std::filesystem::temp_directory_path() / ("tt-fuzz-kvs-" + std::to_string(::getpid()));
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / engine::KeyValueStore::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::size_t entries = 0;
    {
        engine::KeyValueStore store(file);
        if (store.saveBlocked()) std::abort();  // a plain file is always readable
        store.DeleteKey("fuzz.mark");
        entries = store.size();
        store.SetString("fuzz.mark", "kept");
        if (!store.Save()) std::abort();
    }
    {
        engine::KeyValueStore again(file);
        if (again.size() != entries + 1 || again.GetString("fuzz.mark") != "kept") std::abort();
    }
    return 0;
}
