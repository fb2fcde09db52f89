/*
 * Turns the store state into the bytes of its save file and back. Encode appends each part in file
 * order and puts a checksum over all of them last. Decode goes through size, magic tag, version,
 * count and checksum before it reads an id. The Get helpers do no bounds checks and rely on those
 * size tests having passed.
 */
#include "game/store/store_save_data.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 4 + 4 + 4;  // magic, version, count
constexpr std::size_t kTailBytes = 4 + 4 + 4;    // two selected ids, checksum

// Lowest byte first whatever the machine's own byte order: 0x00000102 is written as 02 01 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char comes first because char may be signed: a byte of FF would
    // otherwise widen to FFFFFFFF and overwrite the higher bytes.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

std::int32_t GetI32(std::string_view bytes, std::size_t at) {
    const std::uint32_t u = GetU32(bytes, at);
    std::int32_t v = 0;
    // Copies the bit pattern, so negative ids survive the round trip: -1 is stored as FF FF FF FF
    // and comes back as -1.
    std::memcpy(&v, &u, sizeof v);
    return v;
}

void PutI32(std::string& out, std::int32_t v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    PutU32(out, u);
}

}  // namespace

std::uint32_t StoreChecksum(std::string_view bytes) {
    // Built once, on the first call: entry i is the effect of shifting the byte i through the CRC
    // bit by bit, so the loop below needs one lookup per byte.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool StoreSaveData::IsProductUnlocked(std::int32_t id) const {
    return std::find(unlockedProductsIds.begin(), unlockedProductsIds.end(), id) != unlockedProductsIds.end();
}

void StoreSaveData::UnlockProduct(std::int32_t id) {
    if (!IsProductUnlocked(id)) unlockedProductsIds.push_back(id);
}

std::string StoreSaveData::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kFormatVersion);
    PutU32(out, static_cast<std::uint32_t>(unlockedProductsIds.size()));
    for (std::int32_t id : unlockedProductsIds) PutI32(out, id);
    PutI32(out, selectedCharacterSkinId);
    PutI32(out, selectedCharacterHatId);
    // The checksum is computed before PutU32 appends to the string, so it covers everything except
    // itself.
    PutU32(out, StoreChecksum(out));
    return out;
}

bool StoreSaveData::Decode(std::string_view bytes, StoreSaveData& out, std::string& error) {
    // The smallest valid file has no ids and is 12 + 12 = 24 bytes. Passing this test also keeps
    // the reads at offsets 4 and 8 in range.
    if (bytes.size() < kHeaderBytes + kTailBytes) {
        error = "too short (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a store file (bad magic tag)";
        return false;
    }
    const std::uint32_t version = GetU32(bytes, 4);
    if (version != kFormatVersion) {
        error = "format version " + std::to_string(version) + ", expected " + std::to_string(kFormatVersion);
        return false;
    }
    const std::uint32_t count = GetU32(bytes, 8);
    const std::size_t expected = kHeaderBytes + 4u * static_cast<std::size_t>(count) + kTailBytes;
    // The size must match exactly, so trailing bytes are refused too: three ids need 12 + 12 + 12
    // = 36 bytes.
    if (count > kMaxIds || bytes.size() != expected) {
        error = "size " + std::to_string(bytes.size()) + " bytes does not match " + std::to_string(count) +
                " ids";
        return false;
    }
    // Offset of the checksum, from which the selected ids are also found: in a 36-byte file it is
    // 32, with the colour at 24 and the hat at 28.
    const std::size_t checked = bytes.size() - 4;
    if (GetU32(bytes, checked) != StoreChecksum(bytes.substr(0, checked))) {
        error = "checksum mismatch";
        return false;
    }
    StoreSaveData read;
    // UnlockProduct skips ids it already has, so a file that repeats one still gives a list
    // without duplicates, shorter than count.
    for (std::uint32_t i = 0; i < count; ++i)
        read.UnlockProduct(GetI32(bytes, kHeaderBytes + std::size_t{4} * i));
    read.selectedCharacterSkinId = GetI32(bytes, checked - 8);
    read.selectedCharacterHatId = GetI32(bytes, checked - 4);
    out = std::move(read);
    return true;
}
