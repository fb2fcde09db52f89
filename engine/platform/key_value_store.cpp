/*
 * Holds typed entries in memory and saves them as one JSON document. Changes only set dirty_;
 * EndFrame or Save then builds a snapshot, hands it to the background writer and collects the
 * result. Write is the writer's sink and may run on its thread, so it uses only the file path and
 * the crash flag, while the entries and the save flags belong to the owner's side. A failed write
 * sets dirty_ again, which makes the next EndFrame or Save retry. The PlayerPrefs functions
 * forward to the current world's store.
 */
#include "engine/platform/key_value_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/durable_file.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {
using nlohmann::json;

// Copying the bytes is the defined way to see a float's bits; a pointer cast would break the
// aliasing rules.
std::uint32_t BitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The eight lower-case hex digits of the float's bits.
void AppendFloatBits(std::string& out, float f) {
    const std::uint32_t bits = BitsOf(f);
    constexpr char kDigits[] = "0123456789abcdef";
    // Highest digit first: 1.0f has the bits 0x3f800000 and gives "3f800000". Saved this way, a
    // float comes back exactly, with no rounding through decimal text.
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(bits >> shift) & 0xfu];
}

// `text` as a JSON string the way json::dump writes it (error handler "replace"). Plain printable
// ASCII is copied as it is; anything else (quotes, controls, other bytes) goes through the library.
void AppendJsonText(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative, and the comparisons need
        // their unsigned value.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    // With "replace", invalid UTF-8 turns into the replacement character; the default handler
    // would throw and the snapshot would not be finished.
    out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Accepts just what AppendFloatBits writes: eight digits, letters in lower case. `out` is set only
// on success.
bool ParseFloatBits(const std::string& text, float& out) {
    if (text.size() != 8) return false;
    std::uint32_t bits = 0;
    for (char c : text) {
        bits <<= 4;
        if (c >= '0' && c <= '9')
            bits |= std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            bits |= std::uint32_t(c - 'a' + 10);
        else
            return false;
    }
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file)
    : file_(std::move(file)),
      writer_([this](std::string_view bytes, std::string& error) { return Write(bytes, error); }) {
    // Runs before anything is submitted, so clearing leftovers cannot remove the temporary file of
    // one of this store's own writes.
    Load();
}

KeyValueStore::~KeyValueStore() {
    // An exception leaving a destructor would end the program, so it is logged instead.
    try {
        Save();
    } catch (const std::exception& e) {
        Log::Error(std::string("[KeyValueStore]: final save failed: ") + e.what());
    }
}

// One store per world: the first call in a world creates it, which loads the file, and later calls
// find it again.
KeyValueStore& KeyValueStore::Instance() {
    World& world = World::Current();
    if (auto* store = world.GetSubsystem<KeyValueStore>()) return *store;
    return world.GetOrAddSubsystem<KeyValueStore>(Platform::dataPath() / kFileName);
}

void KeyValueStore::Load() {
    // A leftover temporary file is a write that never finished: the old file still holds the truth.
    DurableFile::RemoveLeftovers(file_);
    std::string text;
    std::string error;
    switch (DurableFile::ReadRegular(file_, text, error)) {
        case DurableFile::ReadResult::Read:
            break;
        case DurableFile::ReadResult::Missing:
            // No file yet is a normal first run: the store starts empty and may save.
            return;
        case DurableFile::ReadResult::NotRegular:
        case DurableFile::ReadResult::Unreadable:
            // Not ours to move or overwrite: the player may fix the permissions and keep the progress.
            saveBlocked_ = true;
            Log::Error("[KeyValueStore]: " + error +
                       "; running with defaults and saving nothing over it until it can be read");
            return;
    }

    std::string problem;
    try {
        const json doc = json::parse(text);
        // A document of the wrong shape and one that does not parse both end up in `problem` and
        // are handled alike below.
        if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object())
            problem = "no \"entries\" object";
        else
            LoadEntries(doc["entries"]);
    } catch (const json::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) return;

    // An exception part-way through LoadEntries can leave some entries behind; the store has to
    // start empty.
    entries_.clear();
    const std::filesystem::path aside = DurableFile::FreeAsideName(file_);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // Saving now would replace the only copy of the damaged file.
        saveBlocked_ = true;
        Log::Error("[KeyValueStore]: " + file_.string() + " is corrupt (" + problem + "); moving it to " +
                   aside.string() + " failed (" + ec.message() +
                   "), so it is left in place, not saved over, and the game runs with defaults");
        return;
    }
    // saveBlocked_ stays false here: the old path is free, so the next save creates a new file
    // there.
    Log::Error("[KeyValueStore]: " + file_.string() + " is corrupt (" + problem + "); moved it to " +
               aside.string() + " and started empty");
}

// Reads each entry on its own: one with a wrong type or value is logged and dropped, the others kept.
void KeyValueStore::LoadEntries(const json& entries) {
    // dirty_ is not set while loading, so dropped or clamped entries stay in the file as they were
    // until a later change brings a save.
    for (const auto& [key, entry] : entries.items()) {
        // Each lookup is checked first, because reading a missing key from a const json object is
        // not allowed. An empty type matches none of the cases below.
        const std::string type = entry.is_object() && entry.contains("type") && entry["type"].is_string()
                                     ? entry["type"].get<std::string>()
                                     : "";
        const json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
        if (type == "int" && value != nullptr && value->is_number_integer()) {
            std::int32_t stored = 0;
            // The parser keeps non-negative integers as unsigned; read as signed, the largest ones
            // would turn negative. 3000000000 is stored as 2147483647 here, and -3000000000
            // becomes -2147483648 in the other branch.
            if (value->is_number_unsigned()) {
                const auto u = value->get<std::uint64_t>();
                stored = u > std::uint64_t(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(u);
                if (u > std::uint64_t(INT32_MAX))
                    Log::Warning("[KeyValueStore]: entry \"" + key + "\" (" + value->dump() +
                                 ") is beyond the integer range; read as " + std::to_string(stored));
            } else {
                const auto i = value->get<std::int64_t>();
                stored = static_cast<std::int32_t>(std::clamp<std::int64_t>(i, INT32_MIN, INT32_MAX));
                if (i != stored)
                    Log::Warning("[KeyValueStore]: entry \"" + key + "\" (" + value->dump() +
                                 ") is beyond the integer range; read as " + std::to_string(stored));
            }
            entries_[key] = stored;
            continue;
        }
        if (type == "float" && entry.contains("bits") && entry["bits"].is_string()) {
            float f = 0.0f;
            if (ParseFloatBits(entry["bits"].get<std::string>(), f)) {
                entries_[key] = f;
                continue;
            }
        } else if (type == "string" && value != nullptr && value->is_string()) {
            entries_[key] = value->get<std::string>();
            continue;
        }
        // Reached by each entry that did not continue above, among them a float whose bits do not
        // parse.
        Log::Error("[KeyValueStore]: " + file_.string() + ": entry \"" + key +
                   "\" has no valid type and value; it is dropped, the other entries are kept");
    }
}

// Marks the store dirty only for a real change, so setting the same value every frame causes no
// writes. The type is part of the value: a float 1 set over an int 1 is a change.
void KeyValueStore::Set(std::string_view key, Value value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (it->second == value) {
            // Same bits for floats: == would treat 0 and -0 as equal and never store NaN.
            if (!std::holds_alternative<float>(value) ||
                BitsOf(std::get<float>(it->second)) == BitsOf(std::get<float>(value)))
                return;
        }
        it->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// No conversion between types: a key that holds a float or a string gives the default here, as an
// absent key does. The other getters work the same way.
std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !std::holds_alternative<std::int32_t>(it->second)) return defaultValue;
    return std::get<std::int32_t>(it->second);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !std::holds_alternative<float>(it->second)) return defaultValue;
    return std::get<float>(it->second);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !std::holds_alternative<std::string>(it->second))
        return std::string(defaultValue);
    return std::get<std::string>(it->second);
}

// True for a value of any type, so a getter can still return its default for this key.
bool KeyValueStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    // Deleting an absent key changes nothing and must not cause a write.
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    dirty_ = true;
}

// The snapshot in the bytes json::dump(doc, 1, '\t') gives for {"entries": {key: {"type": ...,
// "value" or "bits": ...}}, "format": 1}, written straight into the reused buffer instead of building
// the document first (a frame that saves, say after a coin pickup, then takes nothing from the heap).
// The store's map is in byte order of the keys, as the document's objects are.
void KeyValueStore::HandOver() {
    // After the last Submit the buffer holds stale content from the writer; clear drops that but
    // keeps the room.
    snapshot_.clear();
    snapshot_ += "{\n\t\"entries\": ";
    if (entries_.empty()) {
        snapshot_ += "{}";
    } else {
        snapshot_ += "{\n";
        // Counts down to place the commas: of two entries the first ends with "}," and the last
        // with "}".
        std::size_t left = entries_.size();
        for (const auto& [key, value] : entries_) {
            snapshot_ += "\t\t";
            AppendJsonText(snapshot_, key);
            snapshot_ += ": {\n\t\t\t";
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                snapshot_ += "\"type\": \"int\",\n\t\t\t\"value\": ";
                // The longest value, -2147483648, takes 11 characters, so to_chars always has
                // room.
                char digits[16];
                const auto end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
                snapshot_.append(digits, end);
            } else if (const auto* f = std::get_if<float>(&value)) {
                // "bits" stands before "type", and "type" before "value" in the other branches,
                // because the keys follow byte order.
                snapshot_ += "\"bits\": \"";
                AppendFloatBits(snapshot_, *f);
                snapshot_ += "\",\n\t\t\t\"type\": \"float\"";
            } else {
                snapshot_ += "\"type\": \"string\",\n\t\t\t\"value\": ";
                AppendJsonText(snapshot_, std::get<std::string>(value));
            }
            snapshot_ += --left > 0 ? "\n\t\t},\n" : "\n\t\t}\n";
        }
        snapshot_ += "\t}";
    }
    snapshot_ += ",\n\t\"format\": 1\n}\n";
    // Cleared before the outcome is known; Collect sets it again if the write fails. A change made
    // in the meantime sets it too, and a successful write does not clear it, so that change is
    // still saved.
    dirty_ = false;
    writer_.Submit(snapshot_);
}

bool KeyValueStore::Write(std::string_view bytes, std::string& error) {
    // exchange takes the flag back in the same step, so it stops one write and the next one runs
    // in full.
    const bool stop = crashBeforeRename_.exchange(false);
    switch (DurableFile::Replace(file_, bytes, error, stop)) {
        case DurableFile::ReplaceResult::Replaced:
            return true;
        case DurableFile::ReplaceResult::StoppedBeforeRename:
            // An empty error tells Collect that the stop was intended, so nothing is logged.
            error.clear();
            return false;
        case DurableFile::ReplaceResult::WriteFailed:
        case DurableFile::ReplaceResult::RenameFailed:
            // A real failure needs some text, or Collect would take it for an intended stop.
            if (error.empty()) error = "writing " + file_.string() + " failed";
            return false;
    }
    return false;
}

bool KeyValueStore::Collect() {
    BackgroundWriter::Result result;
    // Without a newly finished write the answer is the last known one, so Flush can still report a
    // result that EndFrame collected earlier.
    if (!writer_.Collect(result)) return lastWriteOk_;
    lastWriteOk_ = result.ok;
    if (result.ok) {
        lastSaveFailed_ = false;
        Platform::DataSaved();
        return true;
    }
    // The changes are still only in memory: the next frame tries again.
    dirty_ = true;
    if (!result.error.empty()) {
        // Logged once for a run of failures: a full disk would otherwise add a line with each
        // retry. The next success clears the flag.
        if (!lastSaveFailed_) Log::Error("[KeyValueStore]: " + result.error);
        lastSaveFailed_ = true;
    }
    return false;
}

void KeyValueStore::EndFrame() {
    // Collected before the hand-over, so a write that failed sets dirty_ and goes out again in
    // this same frame.
    Collect();
    if (dirty_ && !saveBlocked_) HandOver();
    writer_.Pump();
    // In MainLoop mode Pump has just written inline, and this picks up its result without waiting
    // for the next frame.
    Collect();
}

bool KeyValueStore::Flush() {
    writer_.Flush();
    return Collect();
}

bool KeyValueStore::Save() {
    // A write still under way finishes first; if it failed, its changes are written again now.
    Flush();
    // Nothing left to write counts as success, even for a blocked store; with unsaved changes a
    // blocked store gives false.
    if (!dirty_) return true;
    if (saveBlocked_) return false;
    HandOver();
    // Waits for the disk, so that the answer is about the snapshot just handed over.
    return Flush();
}

namespace PlayerPrefs {
// Each call looks the store up anew and so follows the current world; the first one may load the
// file.
void SetInt(std::string_view key, std::int32_t value) {
    KeyValueStore::Instance().SetInt(key, value);
}
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) {
    return KeyValueStore::Instance().GetInt(key, defaultValue);
}
void SetFloat(std::string_view key, float value) {
    KeyValueStore::Instance().SetFloat(key, value);
}
float GetFloat(std::string_view key, float defaultValue) {
    return KeyValueStore::Instance().GetFloat(key, defaultValue);
}
void SetString(std::string_view key, std::string_view value) {
    KeyValueStore::Instance().SetString(key, value);
}
std::string GetString(std::string_view key, std::string_view defaultValue) {
    return KeyValueStore::Instance().GetString(key, defaultValue);
}
bool HasKey(std::string_view key) {
    return KeyValueStore::Instance().HasKey(key);
}
void DeleteKey(std::string_view key) {
    KeyValueStore::Instance().DeleteKey(key);
}
void DeleteAll() {
    KeyValueStore::Instance().DeleteAll();
}
void Save() {
    // Waits for the disk like the store's own Save, but drops its answer: callers here cannot tell
    // whether it worked.
    KeyValueStore::Instance().Save();
}
}  // namespace PlayerPrefs

}  // namespace engine
