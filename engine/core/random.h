// Seedable uniform random numbers. One shared generator, reseeded by the host, so a seed plus a
// manual clock reproduces any run. Separate Generator objects serve code that needs its own stream.
#pragma once

#include <cstdint>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 1) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt();
    float Value();                      // uniform in [0, 1], both ends included
    float Range(float min, float max);  // uniform in [min, max], both ends included
    int Range(int min, int max);        // uniform in [min, max); min when max <= min

private:
    std::uint32_t s_[4];
};

namespace Random {
void InitState(std::uint32_t seed);
float value();
float Range(float min, float max);
int Range(int min, int max);
RandomGenerator& Shared();
}  // namespace Random

}  // namespace engine
