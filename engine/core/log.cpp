/*
 * Sends each log line to up to three sinks: standard error, an optional file and the live
 * LogCapture objects. Info, Warning and Error funnel into Write, which holds one mutex while it
 * visits the sinks. The console setters, the swap of the file handle and the registration of
 * captures take the same mutex, so the set of sinks changes only between lines. OpenFile closes
 * the current file, shifts the older ones up by one number and then installs the new handle.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace engine {

namespace {
// Logging may come from an SDK worker thread (the ads stand-in), so sinks are guarded.
std::mutex& LogMutex() {
    // Built on first use, so logging during another file's static initialisation finds it ready.
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
LogLevel g_consoleLevel = LogLevel::Info;
bool g_consoleEnabled = true;
std::FILE* g_file = nullptr;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}
}  // namespace

namespace Log {
void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    // Relies on the enumerators rising in severity: with the level at Warning, Info is held back
    // and Error passes.
    if (g_consoleEnabled && level >= g_consoleLevel) {
        // The explicit length is needed because a string_view need not end in a zero byte.
        std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (g_file != nullptr) {
        std::fprintf(g_file, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(g_file);
    }
    for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(text)});
}

std::optional<LogLevel> ParseLevel(std::string_view name) {
    if (name == "error") return LogLevel::Error;
    if (name == "warning") return LogLevel::Warning;
    if (name == "info") return LogLevel::Info;
    return std::nullopt;
}

bool OpenFile(const std::filesystem::path& path, int keep) {
    // The old handle goes first, so lines logged while the files are renamed reach only the
    // console and the captures.
    CloseFile();
    std::error_code ec;
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
    // Oldest first, so each rename lands on a name that was just freed.
    const auto numbered = [&](int n) {
        return n == 0 ? path : std::filesystem::path(path.string() + "." + std::to_string(n));
    };
    if (keep < 1) keep = 1;
    // With keep = 3 this drops path.2, then the loop moves path.1 to path.2 and path to path.1.
    // With keep = 1 it drops path itself and the loop does not run.
    std::filesystem::remove(numbered(keep - 1), ec);
    for (int n = keep - 2; n >= 0; --n) {
        if (std::filesystem::exists(numbered(n), ec))
            std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    }
    // A plain C handle on purpose: it outlives every static destructor, so logging during shutdown
    // stays safe; CloseFile releases it. NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        // Write takes LogMutex itself and std::mutex is not recursive, so this call has to stay
        // outside the lock taken below.
        Write(LogLevel::Warning,
              "[Log]: cannot write the log file " + path.string() + "; logging to the console only");
        return false;
    }
    std::lock_guard lock(LogMutex());
    g_file = file;
    return true;
}

void CloseFile() {
    std::lock_guard lock(LogMutex());
    // The handle OpenFile took (see there). NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
    if (g_file != nullptr) std::fclose(g_file);
    g_file = nullptr;
}

void SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    g_consoleLevel = level;
}

void SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(LogMutex());
    g_consoleEnabled = enabled;
}
}  // namespace Log

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, so no line is appended to this capture once it has left the
    // list.
    std::lock_guard lock(LogMutex());
    auto& list = Captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        // An empty needle is found at position 0 of any text, which leaves just the level test.
        return l.level == level && l.text.find(needle) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view needle) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}

}  // namespace engine
