// The player's store state and its file, "StoreData.dat" in the data folder. Only this game reads
// the file. Its bytes, all integers little-endian:
//   "TTSD"                         magic tag
//   u32 version                    kFormatVersion
//   u32 count, count x i32         unlocked product ids, in unlock order
//   i32 selected colour id, i32 selected hat id
//   u32 CRC-32 of every byte before it
// Saving writes the whole file next to the old one and renames it over (engine::DurableFile), so a
// crash during a save leaves the old or the new file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class StoreSaveData {
public:
    static constexpr char kMagic[4] = {'T', 'T', 'S', 'D'};
    static constexpr std::uint32_t kFormatVersion = 1;
    // More ids than any catalogue will hold: a larger count is a damaged file.
    static constexpr std::uint32_t kMaxIds = 4096;

    // Without duplicates, in unlock order.
    std::vector<std::int32_t> unlockedProductsIds;
    std::int32_t selectedCharacterSkinId = 0;
    std::int32_t selectedCharacterHatId = 0;

    bool IsProductUnlocked(std::int32_t id) const;
    // Appends the id unless it is there already.
    void UnlockProduct(std::int32_t id);

    std::string Encode() const;
    // False with `error` saying what is wrong (size, magic, version, checksum); `out` is untouched then.
    static bool Decode(std::string_view bytes, StoreSaveData& out, std::string& error);

    friend bool operator==(const StoreSaveData&, const StoreSaveData&) = default;
};

// CRC-32 (the zlib polynomial) of `bytes`.
std::uint32_t StoreChecksum(std::string_view bytes);
