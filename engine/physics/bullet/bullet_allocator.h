// Bullet's heap blocks, recycled. A running match keeps asking Bullet for the same small blocks and
// giving them back: a node of the broadphase's trees each time a resting object moves, the caches of
// a pair of objects that start to overlap. Blocks up to 8 KiB go back to a free list of their size
// class when freed and are handed out again, so once a match has reached its peak the physics asks
// the heap for nothing. Larger blocks come from the heap and go back to it. Main thread only, like
// Bullet itself here.
#pragma once

#include <cstddef>

namespace engine::detail {

// The two functions Bullet is given: a block of `size` bytes aligned to `alignment` (at least 16),
// and giving one back.
void* RecyclingAllocate(std::size_t size, int alignment);
void RecyclingFree(void* block);

// Tops every size class up, now, to a quarter more blocks than were ever in use at once (and a few
// spare), so that a busier moment of the next match (more pairs of objects touching, a compound's
// child list growing) still finds its blocks waiting. Called where allocating is fine: a level load.
void ReserveRecyclingHeadroom();
// Blocks of the size classes made so far (in use or waiting), and those waiting in the lists.
std::size_t RecyclingBlocksMade();
std::size_t RecyclingBlocksWaiting();

// Makes Bullet allocate through the recycling lists. Called before the first Bullet object of the
// process is made, and only then: blocks made by another allocator must never come back here.
void UseRecyclingBulletAllocator();

}  // namespace engine::detail
