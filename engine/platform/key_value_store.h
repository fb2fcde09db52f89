// The persistent key-value store (integers, floats, texts) behind the saved settings and the consent
// key. Kept in one file in the data folder. Changes reach the disk at the end of any frame that made
// them, on focus loss and on exit, always by writing a complete new file and renaming it over the
// old one, so a crash at any moment leaves the old or the new file, never a broken one. A file that
// does not parse is moved aside (".corrupt", ".corrupt.1", ... each copy kept) and the store starts
// empty; one bad entry is dropped alone. A file that cannot be read (permissions, a special file) is
// left untouched: the store runs with defaults and never saves over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/world.h"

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
    // Writes now if anything changed since the last write. False when the write failed.
    bool Save();

    bool dirty() const { return dirty_; }
    // True when the file on disk could not be read or moved aside: nothing is saved over it.
    bool saveBlocked() const { return saveBlocked_; }
    const std::filesystem::path& file() const { return file_; }
    std::size_t size() const { return entries_.size(); }
    // Test hook: the next save writes the temporary file and stops before the rename, as a crash
    // between the two would.
    void SimulateCrashBeforeRename() { crashBeforeRename_ = true; }

    void EndFrame() override { Save(); }
    void OnFocus(bool hasFocus) override {
        if (!hasFocus) Save();
    }
    void OnQuit() override { Save(); }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void Load();
    void LoadEntries(const nlohmann::json& entries);
    std::filesystem::path AsideName() const;
    void Set(std::string_view key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> entries_;
    bool dirty_ = false;
    bool crashBeforeRename_ = false;
    bool lastSaveFailed_ = false;
    bool saveBlocked_ = false;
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
