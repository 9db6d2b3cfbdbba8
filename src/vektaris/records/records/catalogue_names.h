// The names of the video formats and speeds that the episode dialog shows and the printed
// catalogue repeats. Each series' characters are in its entry of the series table.
#pragma once

#include "records/series.h"

constexpr int videoFormatCount = 4;
constexpr int speedCount = 5;

// Bit n of a record's media_type, and of its speed.
inline constexpr const char* videoFormatNames[videoFormatCount] = {
    "VHS - Original", "VHS - Copy", "Laserdisc", "Digital Video Disc"};
// The short names of the formats, as a list of episodes shows them.
inline constexpr const char* videoFormatMarks[videoFormatCount] = {"VHS-O", "VHS-C", "LD", "DVD"};
inline constexpr const char* speedNames[speedCount] = {"SP", "LP", "EP", "CAV", "CLV"};
