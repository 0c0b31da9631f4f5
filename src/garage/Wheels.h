#pragma once
// The wheel models of one wheel position, by wheelModelIndex.
#include <vector>

#include "garage/WheelModelsWithSizes.h"

struct Wheels {
    std::vector<WheelModelsWithSizes> Wheelvariations;
};
