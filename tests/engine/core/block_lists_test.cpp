// Recycled blocks by size class: a freed block is the next one handed out of its class, classes
// never mix, and the top-up makes a quarter more blocks than the busiest moment (and a few spare)
// so that a busier moment later takes none from the maker.
#include "engine/core/block_lists.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace tt::test {
namespace {

// Blocks of 64 bytes from a store the test owns, counted.
class Maker {
public:
    void* operator()() {
        store_.push_back(std::make_unique<std::byte[]>(64));
        return store_.back().get();
    }
    void* operator()(std::size_t /*sizeClass*/) { return (*this)(); }
    std::size_t made() const { return store_.size(); }

private:
    std::vector<std::unique_ptr<std::byte[]>> store_;
};

TEST(BlockListsTest, FreedBlocksComeBackInTheirOwnClass) {
    engine::BlockLists<2> lists;
    Maker maker;
    const auto make = [&maker] { return maker(); };
    void* a = lists.Take(0, make);
    void* b = lists.Take(0, make);
    void* c = lists.Take(1, make);
    EXPECT_EQ(maker.made(), 3u);
    lists.Give(0, a);
    lists.Give(1, c);
    EXPECT_EQ(lists.Parked(), 2u);
    EXPECT_EQ(lists.Take(1, make), c) << "the class's own waiting block";
    EXPECT_EQ(lists.Take(0, make), a);
    EXPECT_NE(lists.Take(0, make), b) << "an empty list asks the maker";
    EXPECT_EQ(maker.made(), 4u);
    EXPECT_EQ(lists.Made(), 4u);
    EXPECT_EQ(lists.Parked(), 0u);
}

TEST(BlockListsTest, HeadroomCoversAQuarterOverTheBusiestMoment) {
    engine::BlockLists<3> lists;
    Maker maker;
    const auto make = [&maker] { return maker(); };
    // Class 0 has had 20 blocks in use at once, class 1 has had 1, class 2 none.
    std::vector<void*> held;
    for (int i = 0; i < 20; ++i) held.push_back(lists.Take(0, make));
    for (void* block : held) lists.Give(0, block);
    lists.Give(1, lists.Take(1, make));
    lists.ReserveHeadroom(maker);
    EXPECT_EQ(lists.Made(), (20u + 5u + 4u) + (1u + 0u + 4u)) << "class 2 was never used";
    EXPECT_EQ(lists.Parked(), lists.Made());

    // A busier moment within the headroom takes nothing from the maker; a second top-up with no
    // new peak makes nothing either.
    const std::size_t made = maker.made();
    held.clear();
    for (int i = 0; i < 29; ++i) held.push_back(lists.Take(0, make));
    for (int i = 0; i < 5; ++i) lists.Take(1, make);
    EXPECT_EQ(maker.made(), made);
    for (void* block : held) lists.Give(0, block);
    lists.ReserveHeadroom(maker);
    EXPECT_EQ(maker.made(), made + (29u + 7u + 4u - 29u) + (5u + 1u + 4u - 5u))
        << "the new peaks raise the next top-up";
}

TEST(BlockListsTest, AFailedMakeIsNotCounted) {
    engine::BlockLists<1> lists;
    EXPECT_EQ(lists.Take(0, [] { return static_cast<void*>(nullptr); }), nullptr);
    EXPECT_EQ(lists.Made(), 0u);
    lists.ReserveHeadroom([](std::size_t) { return static_cast<void*>(nullptr); });
    EXPECT_EQ(lists.Made(), 0u);
}

}  // namespace
}  // namespace tt::test
