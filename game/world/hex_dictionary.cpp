/*
 * Each cell is stored once in blocks_, listed by address in order_, and reached through slots_,
 * which maps a packed coordinate to an index in order_. Add writes all three and Find follows slot
 * to index to cell. Both probe through SlotOf, which needs a power-of-two table with a free slot.
 */
#include "game/world/hex_dictionary.h"

#include <algorithm>

namespace Korvane {

namespace {
std::size_t Mix(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ (key >> 29));
}
}  // namespace

void HexDictionary::Reserve(std::size_t count) {
    // A count of 100 gives 256 slots, the first doubling that reaches 200.
    std::size_t wanted = 16;
    while (wanted < count * 2) wanted *= 2;
    if (wanted > slots_.size()) Rehash(wanted);
    order_.reserve(count);
    std::size_t room = 0;
    for (std::size_t b = filling_; b < blocks_.size(); ++b) room += blocks_[b].capacity() - blocks_[b].size();
    // With 30 cells held, 20 free and 100 wanted, the shortfall of 50 is raised to 64.
    if (count > order_.size() + room) nextBlock_ = std::max(kMinBlock, count - order_.size() - room);
}

void HexDictionary::Clear() {
    for (std::vector<Hex>& block : blocks_) block.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
    order_.clear();
    filling_ = 0;
    nextBlock_ = kMinBlock;
}

std::size_t HexDictionary::SlotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Mix(key) & mask;
    while (slots_[i].index != kEmpty && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

void HexDictionary::Rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    // Indices refer to order_, so they survive the move; only slot positions change.
    for (const Slot& slot : old)
        if (slot.index != kEmpty) slots_[SlotOf(slot.key)] = slot;
}

Hex* HexDictionary::Add(const ActiveHex& hexData, PlatformBehaviour* platform) {
    // Growing comes before SlotOf because a rehash would invalidate the slot found: the ninth cell
    // turns 16 slots into 32.
    if ((order_.size() + 1) * 2 > slots_.size()) Rehash(std::max<std::size_t>(16, slots_.size() * 2));
    const std::uint64_t key = Pack(hexData.gridPosition);
    const std::size_t slot = SlotOf(key);
    if (slots_[slot].index != kEmpty) return nullptr;
    while (filling_ < blocks_.size() && blocks_[filling_].size() == blocks_[filling_].capacity()) ++filling_;
    if (filling_ == blocks_.size()) {
        blocks_.emplace_back();
        blocks_.back().reserve(nextBlock_);
        nextBlock_ = kMinBlock;
    }
    Hex& hex = blocks_[filling_].emplace_back(hexData, platform);
    slots_[slot] = Slot{key, static_cast<std::uint32_t>(order_.size())};
    order_.push_back(&hex);
    return &hex;
}

Hex* HexDictionary::Find(engine::Vector2Int coords) const {
    // An unallocated table has no valid mask to probe with.
    if (slots_.empty()) return nullptr;
    const std::uint64_t key = Pack(coords);
    const Slot& slot = slots_[SlotOf(key)];
    return slot.index == kEmpty ? nullptr : order_[slot.index];
}

}  // namespace Korvane
