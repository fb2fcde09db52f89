#include "engine/core/random.h"

namespace engine {

namespace {
std::uint32_t SplitMix32(std::uint32_t& x) {
    std::uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void RandomGenerator::Seed(std::uint32_t seed) {
    std::uint32_t x = seed;
    for (auto& s : s_) s = SplitMix32(x);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128**: small, fast and the same on every platform and compiler.
std::uint32_t RandomGenerator::NextUInt() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomGenerator::Value() {
    // 24 bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    constexpr std::uint32_t kMax = (1u << 24) - 1u;
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>(kMax);
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    return min + (max - min) * t;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the bias below 2^-32 for any span the game uses.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

namespace Random {
RandomGenerator& Shared() {
    static RandomGenerator generator(1);
    return generator;
}
void InitState(std::uint32_t seed) {
    Shared().Seed(seed);
}
float value() {
    return Shared().Value();
}
float Range(float min, float max) {
    return Shared().Range(min, max);
}
int Range(int min, int max) {
    return Shared().Range(min, max);
}
}  // namespace Random

}  // namespace engine
