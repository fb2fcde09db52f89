// One entry of a multi-type pool: a template and its share of the weighted choice.
#pragma once

#include <cstdint>

#include "engine/core/template.h"

namespace Korvane {

enum class PoolType : std::int32_t { Single = 0, Multi = 1 };

struct MultiPoolPrefab {
    MultiPoolPrefab(engine::Template prefab, int weight, bool isWeightLocked)
        : prefab(std::move(prefab)), weight(weight), isWeightLocked(isWeightLocked) {}

    engine::Template prefab;
    // Share of 100 in the weighted choice.
    int weight;
    // RecalculateWeights leaves a locked weight as it is.
    bool isWeightLocked;
};

}  // namespace Korvane
