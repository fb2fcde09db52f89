// The persistent key-value store (integers, floats, texts) behind the saved settings and the consent
// key. Kept in one file in the data folder. At the end of any frame that changed it, the frame hands
// a snapshot of the whole file to a background writer and goes on (no frame waits on the disk);
// snapshots that pile up behind a slow disk coalesce into the newest. The writer always writes a
// complete new file and renames it over the old one, so a crash or a kill at any moment leaves the old
// or the new file, never a broken one, and loses at most the changes of the last frames. Focus loss,
// exit and Save() hand over what changed and wait until it is on the disk. A file that does not parse
// is moved aside (".corrupt", ".corrupt.1", ... each copy kept) and the store starts empty; one bad
// entry is dropped alone. A file that cannot be read (permissions, a special file) is left untouched:
// the store runs with defaults and never saves over it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/world.h"
#include "engine/platform/background_writer.h"

namespace engine {

class KeyValueStore final : public Subsystem {
public:
    static constexpr const char* kFileName = "prefs.json";

    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore() override;

    // The running world's store, loaded from the data folder on first use.
    static KeyValueStore& Instance();

    void SetInt(std::string_view key, std::int32_t value);
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes now what changed and waits until it is on the disk. False when the write failed.
    bool Save();
    // Waits until every change handed to the writer is on the disk (what tests that read the file
    // after a frame call). False when the last write failed.
    bool Flush();

    // Changes not yet handed to the writer.
    bool dirty() const { return dirty_; }
    // True when the file on disk could not be read or moved aside: nothing is saved over it.
    bool saveBlocked() const { return saveBlocked_; }
    const std::filesystem::path& file() const { return file_; }
    std::size_t size() const { return entries_.size(); }
    // Test hook: the next hand-over's write writes the temporary file and stops before the rename,
    // as a crash between the two would. Waits for a write under way first, which it must not hit.
    void SimulateCrashBeforeRename() {
        Flush();
        crashBeforeRename_ = true;
    }
    const BackgroundWriter& writer() const { return writer_; }

    // Hands what changed to the writer without waiting.
    void EndFrame() override;
    void OnFocus(bool hasFocus) override {
        if (!hasFocus) Save();
    }
    void OnQuit() override { Save(); }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void Load();
    void LoadEntries(const nlohmann::json& entries);
    void Set(std::string_view key, Value value);
    // Serialises the entries into the reused buffer and hands it to the writer.
    void HandOver();
    // Takes in the writer's newest result (log, retry, listeners); false when that write failed.
    bool Collect();
    // Runs on the writer's thread.
    bool Write(std::string_view bytes, std::string& error);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> entries_;
    std::string snapshot_;  // the buffer the next snapshot is written into, reused
    bool dirty_ = false;
    std::atomic<bool> crashBeforeRename_{false};
    bool lastSaveFailed_ = false;
    bool lastWriteOk_ = true;
    bool saveBlocked_ = false;
    BackgroundWriter writer_;  // last: stopped and joined before anything it writes from is freed
};

// Static facade over the running world's store, named like the usual engine's.
namespace PlayerPrefs {
void SetInt(std::string_view key, std::int32_t value);
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
void SetFloat(std::string_view key, float value);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
void SetString(std::string_view key, std::string_view value);
std::string GetString(std::string_view key, std::string_view defaultValue = {});
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefs

}  // namespace engine
