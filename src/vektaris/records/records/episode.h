// One episode: the 673 bytes of the episode dialog's data record, then the list link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct Vekt_Episode {
    int32_t episode_no;
    char title[51];
    char director[29];
    char writer[29];
    uint16_t stars;
    char air_date[19];
    int32_t price;
    uint16_t media_type;
    int32_t tape_counter;
    uint16_t speed;
    uint16_t Abstract_Size;
    char Abstract[525];
    Vekt_Episode* next;
};
#pragma pack(pop)

constexpr size_t episodeDataSize = 673;  // what the dialog transfers
constexpr size_t episodeImageSize = 677; // a record in a series file
constexpr size_t abstractCapacity = 525;

static_assert(offsetof(Vekt_Episode, episode_no) == 0, "record layout");
static_assert(offsetof(Vekt_Episode, title) == 4, "record layout");
static_assert(offsetof(Vekt_Episode, director) == 55, "record layout");
static_assert(offsetof(Vekt_Episode, writer) == 84, "record layout");
static_assert(offsetof(Vekt_Episode, stars) == 113, "record layout");
static_assert(offsetof(Vekt_Episode, air_date) == 115, "record layout");
static_assert(offsetof(Vekt_Episode, price) == 134, "record layout");
static_assert(offsetof(Vekt_Episode, media_type) == 138, "record layout");
static_assert(offsetof(Vekt_Episode, tape_counter) == 140, "record layout");
static_assert(offsetof(Vekt_Episode, speed) == 144, "record layout");
static_assert(offsetof(Vekt_Episode, Abstract_Size) == 146, "record layout");
static_assert(offsetof(Vekt_Episode, Abstract) == 148, "record layout");
static_assert(offsetof(Vekt_Episode, next) == episodeDataSize, "record layout");

// The file image of a record: its 673 data bytes little-endian, then four zero link bytes.
void Encode_Episode(const Vekt_Episode& record, unsigned char image[episodeImageSize]);
// A record from its file image, its texts as they are: a text that fills its field has no
// NUL. The link bytes are ignored; an abstract size beyond the field is kept as it is, and
// whatever reads the abstract takes at most the field.
void Decode_Episode(const unsigned char image[episodeImageSize], Vekt_Episode& record);
// The same for a record whose memory holds the image, as a load reads it straight in.
void Decode_Episode_In_Place(Vekt_Episode& record);

// Titles ordered as strcmp orders them, each ending at its NUL or at the end of its field.
inline int Compare_Titles(const char* a, const char* b) {
    return std::strncmp(a, b, sizeof Vekt_Episode::title);
}
