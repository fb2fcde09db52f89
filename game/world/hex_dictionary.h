// The cells of one storey keyed by grid coordinates. Lookups are one open-addressing probe sequence
// over packed coordinates and never allocate: characters and opponents ask for cells every frame.
// Cells live in fixed blocks, so a Hex* never moves while the dictionary holds it; enumeration is in
// insertion order (spawning inserts in the island's order and nothing is removed but all at once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "game/world/hex.h"

namespace Korvane {

class HexDictionary {
public:
    HexDictionary() = default;
    HexDictionary(HexDictionary&&) noexcept = default;
    HexDictionary& operator=(HexDictionary&&) noexcept = default;
    HexDictionary(const HexDictionary&) = delete;
    HexDictionary& operator=(const HexDictionary&) = delete;

    // Room for `count` cells without growing (spawning knows the island's size).
    void Reserve(std::size_t count);
    // Drops every cell and keeps the room they took, so that filling the dictionary again up to the
    // same size makes no allocation (a level load refills the previous level's storeys).
    void Clear();
    // Makes the cell in place under its grid position. nullptr, and nothing made, when the position
    // is taken: a storey holds each grid position once.
    Hex* Add(const ActiveHex& hexData, PlatformBehaviour* platform = nullptr);
    // The cell at `coords`, or nullptr.
    Hex* Find(engine::Vector2Int coords) const;
    bool Contains(engine::Vector2Int coords) const { return Find(coords) != nullptr; }

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // Every cell in insertion order.
    const std::vector<Hex*>& Cells() const { return order_; }
    std::vector<Hex*>::const_iterator begin() const { return order_.begin(); }
    std::vector<Hex*>::const_iterator end() const { return order_.end(); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::size_t kMinBlock = 64;

    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = kEmpty;  // position in order_
    };

    static std::uint64_t Pack(engine::Vector2Int coords) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(coords.x)) << 32) |
               static_cast<std::uint32_t>(coords.y);
    }
    std::size_t SlotOf(std::uint64_t key) const;
    void Rehash(std::size_t capacity);

    std::vector<Slot> slots_;  // power-of-two size, at most half full
    std::vector<Hex*> order_;
    std::vector<std::vector<Hex>> blocks_;  // never reallocated once a cell is in them
    std::size_t filling_ = 0;               // the first block that may have room
    std::size_t nextBlock_ = kMinBlock;
};

}  // namespace Korvane
