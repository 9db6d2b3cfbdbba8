// Records: the little-endian file image.
#include "records/episode.h"

#include <cstring>

namespace {

// The low byte goes first whatever the host's order: 0x1234 is stored as 34 12.
void put16(unsigned char* at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, int32_t value) {
    // Shifted as unsigned, a negative number keeps its two's complement bits: -2 is stored as FE
    // FF FF FF.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

uint16_t get16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

int32_t get32(const unsigned char* at) {
    // Each byte is widened to unsigned 32 bits before its shift, so that a top byte of 0x80 or
    // more is not shifted into an int's sign bit.
    uint32_t bits = 0;
    for (int i = 0; i < 4; i++)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

} // namespace

// Fields are placed by their offsets in the packed record, so memory and file share one layout;
// texts go at full width, including whatever follows their NUL.
void Encode_Episode(const Vekt_Episode& r, unsigned char image[episodeImageSize]) {
    put32(image + offsetof(Vekt_Episode, episode_no), r.episode_no);
    std::memcpy(image + offsetof(Vekt_Episode, title), r.title, sizeof r.title);
    std::memcpy(image + offsetof(Vekt_Episode, director), r.director, sizeof r.director);
    std::memcpy(image + offsetof(Vekt_Episode, writer), r.writer, sizeof r.writer);
    put16(image + offsetof(Vekt_Episode, stars), r.stars);
    std::memcpy(image + offsetof(Vekt_Episode, air_date), r.air_date, sizeof r.air_date);
    put32(image + offsetof(Vekt_Episode, price), r.price);
    put16(image + offsetof(Vekt_Episode, media_type), r.media_type);
    put32(image + offsetof(Vekt_Episode, tape_counter), r.tape_counter);
    put16(image + offsetof(Vekt_Episode, speed), r.speed);
    put16(image + offsetof(Vekt_Episode, Abstract_Size), r.Abstract_Size);
    std::memcpy(image + offsetof(Vekt_Episode, Abstract), r.Abstract, sizeof r.Abstract);
    // The link starts here in memory; zeros keep a pointer's value out of the file.
    std::memset(image + episodeDataSize, 0, episodeImageSize - episodeDataSize);
}

void Decode_Episode(const unsigned char image[episodeImageSize], Vekt_Episode& r) {
    // The texts in one copy with the numbers, which are then set in this host's order.
    std::memcpy(&r, image, episodeImageSize);
    Decode_Episode_In_Place(r);
}

// Each number is read from its own bytes and written back over them, so no field disturbs another.
// It must run once per image: on a big-endian host a second call would reverse the numbers again.
void Decode_Episode_In_Place(Vekt_Episode& r) {
    const unsigned char* image = reinterpret_cast<const unsigned char*>(&r);
    r.episode_no = get32(image + offsetof(Vekt_Episode, episode_no));
    r.stars = get16(image + offsetof(Vekt_Episode, stars));
    r.price = get32(image + offsetof(Vekt_Episode, price));
    r.media_type = get16(image + offsetof(Vekt_Episode, media_type));
    r.tape_counter = get32(image + offsetof(Vekt_Episode, tape_counter));
    r.speed = get16(image + offsetof(Vekt_Episode, speed));
    // Kept as it is, so that a record saved unedited is the record read; readers of the text
    // take at most the field.
    r.Abstract_Size = get16(image + offsetof(Vekt_Episode, Abstract_Size));
    // The image's last four bytes lie over the link, so it is cleared before anything can follow
    // it.
    r.next = nullptr;
}
