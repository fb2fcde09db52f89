// Saving a file so that a crash at any moment leaves either the old or the new file, never a torn
// one: the whole content goes to "<file>.tmp", is flushed to the disk, then renamed over the file.
// The saved settings and the store file both save this way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::DurableFile {

// Writes the whole content to `path` and flushes it to the disk. False on any failure.
bool WriteAndFlush(const std::filesystem::path& path, std::string_view bytes);

enum class ReplaceResult { Replaced, WriteFailed, RenameFailed, StoppedBeforeRename };

// Writes "<path>.tmp" in full, flushes it, and renames it over `path` (creating the folder first).
// With `stopBeforeRename` (a test hook) the temporary file is left as a crash would leave it.
// `error` says what failed.
ReplaceResult Replace(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                      bool stopBeforeRename = false);

// Reads the whole file; false when it cannot be opened or read.
bool ReadAll(const std::filesystem::path& path, std::string& out);

}  // namespace engine::DurableFile
