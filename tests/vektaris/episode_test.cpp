// Record images: the little-endian layout of a series file, and new records.
#include "records/episode.h"
#include "records/episode_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Image = std::vector<unsigned char>;

Image encode(const Vekt_Episode& e) {
    // The filler makes a byte that the encoder leaves unwritten show up as 0xEE instead of passing
    // for a zero.
    Image image(episodeImageSize, 0xEE);
    Encode_Episode(e, image.data());
    return image;
}

// The range must lie within the image, as the iterators are not checked.
Image bytesAt(const Image& image, size_t offset, size_t count) {
    return Image(image.begin() + offset, image.begin() + offset + count);
}

Vekt_Episode decode(const Image& image) {
    Vekt_Episode e{};
    Decode_Episode(image.data(), e);
    return e;
}

TEST(EpisodeImage, FieldsLandLittleEndianAtTheirOffsets) {
    Vekt_Episode e{};
    e.episode_no = 1000;
    // Fifty characters fill offsets 4 to 53. The terminating NUL at 54 comes from the zeroed
    // record, and the director follows at 55.
    std::memset(e.title, 'T', 50);
    std::strcpy(e.director, "Director");
    std::strcpy(e.writer, "Writer");
    e.stars = 0x0101;
    std::strcpy(e.air_date, "1966-09-08");
    e.price = 200;
    e.media_type = 4;
    e.tape_counter = 2147;
    e.speed = 16;
    e.Abstract_Size = 5;
    std::memcpy(e.Abstract, "ab\r\nc", 5);
    Vekt_Episode other{};
    // A link that is set must still be written as four zero bytes, since an address means nothing
    // in a file.
    e.next = &other;

    const Image image = encode(e);
    // 673 data bytes and 4 for the link.
    ASSERT_EQ(image.size(), 677u);
    struct Field {
        const char* name;
        size_t offset;
        Image bytes;
    };
    // The low byte comes first: 1000 is 0x03E8 and gives E8 03 00 00, and 2147 is 0x0863 and gives
    // 63 08 00 00. Most texts are listed with the zero after them, so a missing end would show as
    // well.
    const Field fields[] = {
        {"episode_no", 0, {0xE8, 0x03, 0x00, 0x00}},
        {"title end", 53, {'T', 0x00}},
        {"director", 55, {'D', 'i', 'r', 'e', 'c', 't', 'o', 'r', 0x00}},
        {"writer", 84, {'W', 'r', 'i', 't', 'e', 'r', 0x00}},
        {"stars", 113, {0x01, 0x01}},
        {"air_date", 115, {'1', '9', '6', '6', '-', '0', '9', '-', '0', '8', 0x00}},
        {"price", 134, {0xC8, 0x00, 0x00, 0x00}},
        {"media_type", 138, {0x04, 0x00}},
        {"tape_counter", 140, {0x63, 0x08, 0x00, 0x00}},
        {"speed", 144, {0x10, 0x00}},
        {"Abstract_Size", 146, {0x05, 0x00}},
        {"Abstract", 148, {0x61, 0x62, 0x0D, 0x0A, 0x63, 0x00, 0x00}},
        {"Abstract end", 672, {0x00}},
        {"link", 673, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Field& f : fields)
        EXPECT_EQ(bytesAt(image, f.offset, f.bytes.size()), f.bytes) << f.name;
    EXPECT_EQ(bytesAt(image, 4, 50), Image(50, 'T'));
}

TEST(EpisodeImage, NegativeNumbersAreTwosComplement) {
    Vekt_Episode e{};
    e.episode_no = -1;
    e.price = -2;
    const Image image = encode(e);
    EXPECT_EQ(bytesAt(image, 0, 4), Image(4, 0xFF));
    EXPECT_EQ(bytesAt(image, 134, 4), (Image{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(int32_t(decode(image).episode_no), -1);
    EXPECT_EQ(int32_t(decode(image).price), -2);
}

// Random bytes leave texts without a NUL in their fields; they are kept as they are.
TEST(EpisodeImage, DecodingThenEncodingKeepsTheDataBytes) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; round++) {
        Image image(episodeImageSize);
        for (auto& byte : image)
            byte = static_cast<unsigned char>(random());
        // Gives 0 to 525, which is what the field from 148 to 672 can hold. The size is stored low
        // byte first: 525 is 0x020D, so 0D goes to 146 and 02 to 147.
        const uint16_t size = static_cast<uint16_t>(random() % 526);
        image[146] = static_cast<unsigned char>(size);
        image[147] = static_cast<unsigned char>(size >> 8);

        const Vekt_Episode e = decode(image);
        EXPECT_TRUE(e.next == nullptr);
        const Image again = encode(e);
        // Only the data bytes can come back unchanged. The random link bytes are dropped on
        // decoding and written as zeros, which the next check covers.
        ASSERT_EQ(bytesAt(again, 0, episodeDataSize), bytesAt(image, 0, episodeDataSize))
            << "round " << round;
        EXPECT_EQ(bytesAt(again, 673, 4), Image(4, 0));
    }
}

TEST(EpisodeImage, LinkBytesFromAFileAreIgnored) {
    Image zeroLink(episodeImageSize, 0x41);
    // Without this the filler would give a size of 0x4141, far beyond the field.
    zeroLink[146] = 3;
    zeroLink[147] = 0;
    std::fill(zeroLink.begin() + 673, zeroLink.end(), 0);
    Image junkLink = zeroLink;
    std::fill(junkLink.begin() + 673, junkLink.end(), 0xAB);

    const Vekt_Episode a = decode(zeroLink), b = decode(junkLink);
    EXPECT_TRUE(b.next == nullptr);
    // Compares the whole records, so junk from the link would be noticed wherever it ended up.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// Only the memo and the catalogue cut it to the field; the file keeps what it had.
TEST(EpisodeImage, AnAbstractSizeBeyondTheFieldIsKeptAsRead) {
    // 525 just fills the field and 526 is the first size beyond it; 0xFFFF would turn negative if
    // the size were read as signed.
    for (const uint16_t stored : {0, 525, 526, 600, 0xFFFF}) {
        Image image(episodeImageSize, 0);
        image[146] = static_cast<unsigned char>(stored);
        image[147] = static_cast<unsigned char>(stored >> 8);
        const Vekt_Episode e = decode(image);
        EXPECT_EQ(e.Abstract_Size, stored);
        // The expected image is zero apart from the size, so a filler other than zero reveals
        // bytes that were not written.
        Image again(episodeImageSize, 0xAA);
        Encode_Episode(e, again.data());
        EXPECT_EQ(again, image) << "stored " << stored;
    }
}

TEST(EpisodeImage, ANewRecordIsAllZero) {
    Vekt_Episode* e = New_Episode();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(encode(*e), Image(episodeImageSize, 0));
    // Checked apart from the image, because the encoder writes zeros for the link whatever it
    // holds.
    EXPECT_TRUE(e->next == nullptr);
    Free_Episode(e);
}

} // namespace
