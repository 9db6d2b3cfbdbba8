// The limits of the episode dialog's number fields, which the CSV import checks too.
#pragma once

#include <cstdint>

struct Number_Limits {
    int32_t lowest;
    int32_t highest;
    // An empty field counts as 0 instead of being refused.
    bool blank_is_zero;
};

constexpr Number_Limits episodeNoLimits{1, 1000, false};
constexpr Number_Limits priceLimits{0, 200, false};
constexpr Number_Limits counterLimits{0, 2147, true};
