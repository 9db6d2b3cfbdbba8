// Records as a series file holds them: the bytes of one record, for files that a test writes
// or compares with what the program wrote.
#pragma once

#include "records/episode.h"

#include <cstdint>
#include <cstring>
#include <string>

inline std::string imageOf(const Vekt_Episode& e) {
    std::string image(episodeImageSize, '\0');
    Encode_Episode(e, reinterpret_cast<unsigned char*>(&image[0]));
    return image;
}

// A record with only these fields set.
inline std::string imageOf(int32_t number, const std::string& title = "", int32_t price = 0) {
    Vekt_Episode e{};
    e.episode_no = number;
    std::strncpy(e.title, title.c_str(), sizeof e.title - 1);
    e.price = price;
    return imageOf(e);
}
