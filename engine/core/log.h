// Logging for every layer: three levels to standard error, and a capture sink so tests can read
// what was logged. Services prefix their lines with their bracketed tag ("[Tween]: ...").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Lines below this level are not written to standard error (captures still see them).
void SetConsoleLevel(LogLevel level);
void SetConsoleEnabled(bool enabled);
// "error", "warning" or "info"; nothing for any other text.
std::optional<LogLevel> ParseLevel(std::string_view name);

// Every line of every level also goes to this file from now on, flushed line by line so a crash
// keeps what came before it. The previous runs' files move to `path`.1 ... `path`.(keep-1) and the
// oldest is dropped, so a player can attach the last few runs to a bug report. False (and no file)
// when it cannot be opened; the console says why once.
bool OpenFile(const std::filesystem::path& path, int keep = 3);
void CloseFile();
}  // namespace Log

// Records every line logged while it lives (nested captures each see every line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Number of lines of that level whose text contains `needle` (empty needle: every line).
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Contains(std::string_view needle) const;
    int ErrorCount() const { return Count(LogLevel::Error); }
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace engine
