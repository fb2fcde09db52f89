// Saving a file so that a crash at any moment leaves either the old or the new file, never a torn
// one: the whole content goes to a temporary file of a name no other write uses ("<file>.tmp-..."),
// is flushed to the disk, then renamed over the file. The saved settings and the store file both
// save this way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::DurableFile {

// Writes the whole content to `path` (which must not exist yet) and flushes it to the disk. False on
// any failure; a path that already exists, whatever it is, is never opened.
bool WriteAndFlush(const std::filesystem::path& path, std::string_view bytes);

enum class ReplaceResult { Replaced, WriteFailed, RenameFailed, StoppedBeforeRename };

// Writes a fresh temporary file beside `path` in full, flushes it, and renames it over `path`
// (creating the folder first). With `stopBeforeRename` (a test hook) the temporary file is left as a
// crash would leave it. `error` says what failed.
ReplaceResult Replace(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                      bool stopBeforeRename = false);

// Temporary files an unfinished write of `path` left behind (regular files only).
std::vector<std::filesystem::path> Leftovers(const std::filesystem::path& path);
// Removes them: the file itself still holds the truth.
void RemoveLeftovers(const std::filesystem::path& path);

enum class ReadResult { Read, Missing, NotRegular, Unreadable };

// Reads the whole file when it is a regular file. Special files (a FIFO, a folder, a device) are
// never read or waited on. `error` names the path and the reason on anything but Read and Missing.
ReadResult ReadRegular(const std::filesystem::path& path, std::string& out, std::string& error);

// Reads the whole file; false when it cannot be opened or read, or is not a regular file.
bool ReadAll(const std::filesystem::path& path, std::string& out);

// The first free name for a kept copy of a damaged `path`: "<file>.corrupt", then
// "<file>.corrupt.1", "<file>.corrupt.2", ... so that no earlier copy is ever replaced.
std::filesystem::path FreeAsideName(const std::filesystem::path& path);

}  // namespace engine::DurableFile
