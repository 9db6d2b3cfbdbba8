// The names the episode dialog shows and the printed catalogue repeats: each series' major
// characters, the video formats and speeds, and the series' titles.
#pragma once

#include "records/series_number.h"

constexpr int characterCount = 9;
constexpr int videoFormatCount = 4;
constexpr int speedCount = 5;

// Bit n of a record's stars is name n of its series' list.
inline constexpr const char* characterNames[seriesCount][characterCount] = {
    {"Capt. Dorran", "Cmd. Velik", "Dr. Haskel", "Lt. Tamori", "Ens. Brodin", "Lt. Nalani",
     "Lt. Cmd. Ferro", "Yeoman Pell", "Lt. Orme"},
    {"Capt. Dorran", "Cmd. Velik", "Dr. Haskel", "Lt. Tamori", "Ens. Brodin", "Lt. Nalani",
     "Lt. Cmd. Ferro", "Lt. Zarn", "Silas Grubb"},
    {"Capt. Marchal", "Cmd. Tolland", "Dr. Havel", "Counselor Ayla", "Toby Havel", "Lt. Grath",
     "Lt. Cmd. Quill", "Chief Dunleavy", "Solenne"},
    {"Cmd. Abara", "Vex", "Dr. Kassim", "Morl", "Major Tesh", "Lt. Ilan", "Remy Abara",
     "Chief Dunleavy", "Pip"},
    {"Capt. Hollis", "Cmd. Tenoch", "The Doctor", "Ombrel", "Ensign Pak", "Lt. Calder", "Lt. Vasca",
     "Ysa", "Lt. Sarev"},
};

// Bit n of a record's media_type, and of its speed.
inline constexpr const char* videoFormatNames[videoFormatCount] = {
    "VHS - Original", "VHS - Copy", "Laserdisc", "Digital Video Disc"};
inline constexpr const char* speedNames[speedCount] = {"SP", "LP", "EP", "CAV", "CLV"};

// As the series chooser lists them.
inline constexpr const char* seriesTitles[seriesCount] = {
    "The Original Series", "The Animated Series", "The Outer Reach", "Harbor Station", "Wayfarer"};

// The character list of series 1 to 5; null for any other number.
inline const char* const* Character_List(int series) {
    return Is_Series(series) ? characterNames[series - 1] : nullptr;
}

// The title of series 1 to 5; null for any other number.
inline const char* Series_Title(int series) {
    return Is_Series(series) ? seriesTitles[series - 1] : nullptr;
}
