// Random bytes as a replay file: loading either succeeds or gives a reason, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless/replay.h"
#include "engine/core/log.h"

// Writes the input to a file named after the process id, loads it as a replay and aborts if a
// failed load leaves the error text empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return std::filesystem::temp_directory_path() /
               ("tt-fuzz-replay-" + std::to_string(::getpid()) + ".jsonl");
    }();
    {
        // The inner scope closes the stream, so the bytes are on file before Load opens it; the
        // path is reused, so each call truncates the previous input.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tt::replay::Replay replay;
    std::string error;
    if (!tt::replay::Load(file, TT_CONTENT_DIR, replay, error) && error.empty()) std::abort();
    return 0;
}
