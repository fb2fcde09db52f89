// The recycling allocator Bullet is given: every block is aligned as asked, holds its whole size
// apart from every other live block, and a freed block can be handed out again without disturbing
// the live ones; after a top-up, a quarter more blocks than the busiest moment wait ready.
#include "engine/physics/bullet/bullet_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tt::test {
namespace {

struct Block {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
};

void ExpectIntact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.fill) {
            ADD_FAILURE() << "block of " << b.size << " bytes overwritten at " << i;
            return;
        }
}

TEST(BulletAllocatorTest, BlocksAreAlignedSeparateAndReusable) {
    const std::size_t sizes[] = {1, 15, 16, 17, 48, 49, 100, 1000, 4080, 4081, 8176, 8177, 20000};
    const int alignments[] = {4, 16, 64, 128};
    std::vector<Block> live;
    unsigned char fill = 1;
    const auto allocate = [&](std::size_t size, int alignment) {
        auto* p = static_cast<unsigned char*>(engine::detail::RecyclingAllocate(size, alignment));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(alignment), 0u)
            << size << " bytes at " << alignment;
        std::memset(p, fill, size);
        live.push_back({p, size, fill});
        fill = static_cast<unsigned char>(fill % 250 + 1);
    };
    for (int round = 0; round < 3; ++round) {
        for (const int alignment : alignments)
            for (const std::size_t size : sizes) allocate(size, alignment);
        // Free every other block, then fill the holes again: the survivors must be untouched.
        std::vector<Block> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 0) {
                ExpectIntact(live[i]);
                engine::detail::RecyclingFree(live[i].p);
            } else {
                kept.push_back(live[i]);
            }
        }
        live = kept;
    }
    for (const Block& b : live) {
        ExpectIntact(b);
        engine::detail::RecyclingFree(b.p);
    }
}

TEST(BulletAllocatorTest, TopUpKeepsRoomForABusierMoment) {
    // A compound's child list of 1 KiB: 40 at once, then all freed.
    constexpr std::size_t kBytes = 1000, kBusiest = 40, kBusier = kBusiest + kBusiest / 4 + 4;
    std::vector<void*> held;
    for (std::size_t i = 0; i < kBusiest; ++i) held.push_back(engine::detail::RecyclingAllocate(kBytes, 16));
    for (void* p : held) engine::detail::RecyclingFree(p);
    // The last block freed is the next one handed out.
    void* again = engine::detail::RecyclingAllocate(kBytes, 16);
    EXPECT_EQ(again, held.back());
    engine::detail::RecyclingFree(again);

    engine::detail::ReserveRecyclingHeadroom();
    const std::size_t made = engine::detail::RecyclingBlocksMade();
    const std::size_t waiting = engine::detail::RecyclingBlocksWaiting();
    held.clear();
    for (std::size_t i = 0; i < kBusier; ++i) held.push_back(engine::detail::RecyclingAllocate(kBytes, 16));
    EXPECT_EQ(engine::detail::RecyclingBlocksMade(), made) << "a quarter more than the busiest, and four";
    EXPECT_EQ(engine::detail::RecyclingBlocksWaiting(), waiting - kBusier);
    for (void* p : held) engine::detail::RecyclingFree(p);
    EXPECT_EQ(engine::detail::RecyclingBlocksWaiting(), waiting);
}

}  // namespace
}  // namespace tt::test
