// Equality to the bit, for values kept to skip work that the same inputs would repeat: unlike ==,
// it tells -0 from +0 and a NaN equals itself.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/math/math.h"

namespace tt {

inline bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
inline bool SameBits(const engine::Vector3& a, const engine::Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) {
    return SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace tt
