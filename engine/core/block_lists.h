// Free lists of recycled memory blocks, one per size class, with the counts that let their owner
// top them up ahead of need. The owner picks the classes, makes the blocks (from the heap, in its
// own layout) and says which class a block belongs to; a freed block waits in its class's list and
// is handed out again. Each class remembers the most blocks it ever had in use at once, so that at
// a moment where allocating is fine (a level load) the owner can make a quarter more than that
// ahead of time and a busier moment later on still finds its blocks waiting. Blocks are never given
// back to the heap. Not thread safe: each user keeps to one thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {

template <std::size_t kClasses>
class BlockLists {
public:
    // Headroom on top of a class's busiest moment: a quarter of it and this many blocks.
    static constexpr std::size_t kSpareBlocks = 4;

    // A waiting block of class `c`, else the one `make()` returns (null when it fails).
    template <typename Make>
    void* Take(std::size_t c, Make&& make) {
        void* block;
        if (Node* node = free_[c]) {
            free_[c] = node->next;
            --parked_[c];
            block = node;
        } else {
            block = make();
            if (block == nullptr) return nullptr;
            ++made_[c];
        }
        peak_[c] = std::max(peak_[c], made_[c] - parked_[c]);
        return block;
    }

    // A block of class `c` (from Take or from the owner's top-up) waits for the next Take.
    void Give(std::size_t c, void* block) {
        auto* node = static_cast<Node*>(block);
        node->next = free_[c];
        free_[c] = node;
        ++parked_[c];
    }

    // Tops every class up, now, to a quarter more blocks than it ever had in use at once and
    // kSpareBlocks more; `make(c)` makes one block of class c (null stops that class's top-up).
    template <typename Make>
    void ReserveHeadroom(Make&& make) {
        for (std::size_t c = 0; c < kClasses; ++c) {
            if (peak_[c] == 0) continue;
            const std::size_t target = peak_[c] + peak_[c] / 4 + kSpareBlocks;
            while (made_[c] < target) {
                void* block = make(c);
                if (block == nullptr) break;
                ++made_[c];
                Give(c, block);
            }
        }
    }

    // Blocks waiting in the lists, and blocks made so far (in use or waiting), over all classes.
    std::size_t Parked() const { return Sum(parked_); }
    std::size_t Made() const { return Sum(made_); }

private:
    struct Node {
        Node* next;
    };
    static std::size_t Sum(const std::array<std::size_t, kClasses>& counts) {
        std::size_t n = 0;
        for (const std::size_t k : counts) n += k;
        return n;
    }

    std::array<Node*, kClasses> free_{};
    std::array<std::size_t, kClasses> made_{};
    std::array<std::size_t, kClasses> parked_{};
    std::array<std::size_t, kClasses> peak_{};
};

}  // namespace engine
