// The series of the franchise, numbered 1 to seriesCount.
#pragma once

constexpr int seriesCount = 5;

constexpr bool Is_Series(int series) { return series >= 1 && series <= seriesCount; }
