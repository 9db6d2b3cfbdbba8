/*
 * Checks the stream format byte by byte and the round trip of integers, strings and objects. A
 * test writes to an omemstream, hands its bytes to an imemstream and reads the values back in the
 * order of writing, since the reader picks the type by the call it makes. A word 0xBEEF after an
 * item shows that reading it consumed exactly its bytes. Objects are rebuilt through a registry
 * that finds a builder by class name, which TShape joins through a global registration.
 */
#include "tv/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class TShape : public TStreamable {
public:
    // Makes the blank object that read() then fills; the registry calls it when it meets the name
    // in a stream.
    static TStreamable* build() { return new TShape; }

    ushort width = 0;
    uint32_t area = 0;
    std::string label;

protected:
    const char* streamableName() const override { return "TShape"; }
    void write(opstream& os) override {
        os.writeWord(width);
        os.writeLong(area);
        os.writeString(label.c_str());
    }
    // Must take the fields in the order and widths used by write(); swapping two of them would
    // shift the bytes for what follows.
    void* read(ipstream& is) override {
        width = is.readWord();
        area = is.readLong();
        // readString hands over an array made with new[], hence the array form of unique_ptr. It
        // may be null, which must not be assigned to a std::string.
        std::unique_ptr<char[]> s(is.readString());
        label = s ? s.get() : "";
        return this;
    }
};

// Lives as long as the program, so the name can be found in every test; one test also compares its
// address.
TStreamableClass registerShape("TShape", TShape::build);

// Gives two digits and a blank for a byte, so "\x34\x12" becomes "34 12 " and a mismatch can be
// read. Three characters and the terminator fill b exactly. The unsigned loop variable keeps 0xff
// from turning into ffffffff.
std::string hex(const std::string& bytes) {
    std::string h;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", c);
        h += b;
    }
    return h;
}

TEST(Streams, IntegersAreLittleEndianAndRoundTrip) {
    struct Case {
        int bits;
        uint32_t value;
        std::string bytes;
    };
    // Values with the top bit set would come back changed if a reader extended the sign. Byte
    // strings containing a zero are built with an explicit length, because a plain literal would
    // end there.
    const Case cases[] = {
        {8, 0, std::string(1, '\0')},
        {8, 0x7F, "\x7f"},
        {8, 0xFF, "\xff"},
        {16, 0x1234, "\x34\x12"},
        {16, 0xFFFF, "\xff\xff"},
        {16, 0x8000, std::string("\0\x80", 2)},
        {32, 0x12345678, "\x78\x56\x34\x12"},
        {32, 0xFFFFFFFF, "\xff\xff\xff\xff"},
        {32, 0x80000001, std::string("\x01\0\0\x80", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, value " << c.value);
        omemstream os;
        if (c.bits == 8)
            os.writeByte(uchar(c.value));
        else if (c.bits == 16)
            os.writeWord(ushort(c.value));
        else
            os.writeLong(c.value);
        EXPECT_EQ(hex(os.str()), hex(c.bytes));
        imemstream is(os.str());
        uint32_t back = c.bits == 8 ? is.readByte() : c.bits == 16 ? is.readWord() : is.readLong();
        EXPECT_EQ(back, c.value);
        EXPECT_TRUE(is.good());
    }
}

struct StringCase {
    const char* what;
    bool null;
    std::string text;
    size_t encodedSize;
};

// Up to 253 characters cost one length byte plus the text. From 254 on the prefix takes five
// bytes, so 254 characters need 259. Null and empty both take a single byte and must still be told
// apart on reading.
const StringCase stringCases[] = {
    {"null", true, "", 1},
    {"empty", false, "", 1},
    {"short", false, "abc", 4},
    {"high bytes", false, "\x80\xb0\xfe\xff", 5},
    {"253 bytes", false, std::string(253, 'a'), 254},
    {"254 bytes", false, std::string(254, 'b'), 259},
    {"255 bytes", false, std::string(255, 'c'), 260},
    {"70000 bytes", false, std::string(70000, '\xfe'), 70005},
};

TEST(Streams, StringsRoundTripAndStayInStep) {
    for (const auto& c : stringCases) {
        SCOPED_TRACE(c.what);
        omemstream os;
        os.writeString(c.null ? nullptr : c.text.c_str());
        EXPECT_EQ(os.str().size(), c.encodedSize);
        os.writeWord(0xBEEF);
        imemstream is(os.str());
        std::unique_ptr<char[]> back(is.readString());
        EXPECT_EQ(back ? std::string(back.get()) : "<null>", c.null ? "<null>" : c.text);
        EXPECT_EQ(is.readWord(), 0xBEEF);
        EXPECT_TRUE(is.good());
    }
}

// maxLen counts the terminator: "hello" fits into 6, while 5 leaves "hell". With 0 nothing may be
// written and null comes back. A null string also returns null but leaves an empty string in the
// buffer. A null want means that the buffer's text is not checked.
TEST(Streams, ReadStringIntoABufferNeverOverrunsIt) {
    struct Case {
        const char* text;
        unsigned maxLen;
        bool returnsBuf;
        const char* want;
    };
    const Case cases[] = {
        {"hello", 16, true, "hello"}, {"hello", 6, true, "hello"}, {"hello", 5, true, "hell"},
        {"hello", 2, true, "h"},      {"hello", 1, true, ""},      {"hello", 0, false, nullptr},
        {nullptr, 8, false, ""},      {"", 8, true, ""},
    };
    std::string longText(300, 'x');
    for (const auto& c : cases) {
        // Runs the limits a second time with 300 characters, which use the longer length prefix;
        // the null case simply repeats null.
        for (const char* text : {c.text, c.text == nullptr ? nullptr : longText.c_str()}) {
            bool isLong = text == longText.c_str();
            SCOPED_TRACE(testing::Message()
                         << (text ? (isLong ? "300 x" : text) : "null") << " into " << c.maxLen);
            omemstream os;
            os.writeString(text);
            os.writeWord(0xBEEF);
            imemstream is(os.str());
            char buf[24];
            // The buffer is larger than the largest maxLen, 16, so a write past the limit hits a #
            // that is checked below.
            std::memset(buf, '#', sizeof buf);
            char* r = is.readString(buf, c.maxLen);
            EXPECT_EQ(r, c.returnsBuf ? buf : nullptr);
            // The null test has to come first: it catches maxLen 0, where maxLen - 1 would wrap
            // round to a huge count.
            std::string want = c.want == nullptr ? ""
                               : isLong          ? std::string(c.maxLen - 1, 'x')
                                                 : c.want;
            if (c.want != nullptr) {
                EXPECT_EQ(std::string(buf), want);
            }
            for (size_t i = c.maxLen; i < sizeof buf; ++i)
                ASSERT_EQ(buf[i], '#') << "written at " << i;
            // The part of the string that did not fit must be skipped, or the next read would
            // start inside it.
            EXPECT_EQ(is.readWord(), 0xBEEF);
            EXPECT_TRUE(is.good());
        }
    }
}

TEST(Streams, ObjectsTravelByTheirRegisteredName) {
    TShape shape;
    // 40000 does not fit a signed 16-bit number and the area below has its top bit set, so a
    // signed step on the way would show.
    shape.width = 40000;
    shape.area = 0xCAFEF00D;
    shape.label = "square";
    omemstream os;
    os.writeObject(&shape);
    os.writeObject(nullptr);
    os.writeWord(0xBEEF);

    imemstream is(os.str());
    std::unique_ptr<TStreamable> back(is.readObject());
    auto* copy = dynamic_cast<TShape*>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 40000);
    EXPECT_EQ(copy->area, 0xCAFEF00Du);
    EXPECT_EQ(copy->label, "square");
    // A null object is a valid entry: it reads back as null without failing the stream.
    EXPECT_EQ(is.readObject(), nullptr);
    EXPECT_EQ(is.readWord(), 0xBEEF);
    EXPECT_TRUE(is.good());
}

// The string stands where an object's class name is expected. No class is registered under it, so
// there is no builder to call and the stream fails.
TEST(Streams, AnUnknownNameFailsTheStream) {
    omemstream os;
    os.writeString("TNobody");
    os.writeWord(7);
    imemstream is(os.str());
    EXPECT_EQ(is.readObject(), nullptr);
    EXPECT_TRUE(is.fail());
}

// A later registration hides an earlier one of the same name, and its destructor uncovers the
// earlier one again. The lookup compares whole names, so the prefix "TSha" finds nothing.
TEST(Streams, RegistrationLastsAsLongAsItsObject) {
    EXPECT_EQ(TStreamableClass::lookup("TShape"), &registerShape);
    {
        TStreamableClass later("TShape", TShape::build);
        EXPECT_EQ(TStreamableClass::lookup("TShape"), &later);
    }
    EXPECT_EQ(TStreamableClass::lookup("TShape"), &registerShape);
    EXPECT_EQ(TStreamableClass::lookup("TSha"), nullptr);
    EXPECT_EQ(TStreamableClass::lookup(nullptr), nullptr);
}

// Reads back a cut copy of a mixed stream: what lies wholly before the cut comes back
// intact, everything after it as zeros or null, and the stream reports the failure.
TEST(Streams, ACutStreamYieldsZerosAndFails) {
    TShape shape;
    shape.width = 3;
    shape.area = 9;
    shape.label = "tiny";
    const std::string longText(300, 'L');
    omemstream os;
    // Holds the stream's size after each item. The first four are 1, 3, 7 and 13, so a cut at 5
    // keeps the byte and the word but not the long.
    std::vector<size_t> ends;
    os.writeByte(0x11);
    ends.push_back(os.str().size());
    os.writeWord(0x2233);
    ends.push_back(os.str().size());
    os.writeLong(0x44556677);
    ends.push_back(os.str().size());
    os.writeString("hello");
    ends.push_back(os.str().size());
    os.writeString(longText.c_str());
    ends.push_back(os.str().size());
    os.writeObject(&shape);
    ends.push_back(os.str().size());
    const std::string full = os.str();

    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << full.size());
        imemstream is(full.substr(0, cut));
        auto whole = [&](int item) { return ends[item] <= cut; };
        EXPECT_EQ(is.readByte(), whole(0) ? 0x11 : 0);
        EXPECT_EQ(is.readWord(), whole(1) ? 0x2233 : 0);
        EXPECT_EQ(is.readLong(), whole(2) ? 0x44556677u : 0u);
        std::unique_ptr<char[]> hello(is.readString());
        EXPECT_EQ(hello ? std::string(hello.get()) : "<null>", whole(3) ? "hello" : "<null>");
        std::unique_ptr<char[]> text(is.readString());
        EXPECT_EQ(text ? std::string(text.get()) : "<null>", whole(4) ? longText : "<null>");
        std::unique_ptr<TStreamable> object(is.readObject());
        // When the object itself is cut, nothing is required of the pointer; the unique_ptr frees
        // whatever was returned.
        if (whole(5)) {
            auto* copy = dynamic_cast<TShape*>(object.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->label, "tiny");
        }
        // These flags must be checked before the extra readLong, which runs past the end even in
        // the uncut copy.
        EXPECT_EQ(is.fail(), cut < full.size());
        EXPECT_EQ(is.eof(), cut < full.size());
        EXPECT_EQ(is.readLong(), 0u);
    }
}

TEST(Streams, ALyingStringLengthFailsWithoutOverrun) {
    // The prefix 0xfe announces a four-byte length, here 0x7FFFFFFF, but three characters follow.
    // The literal is split because the a would otherwise join the \x7f escape.
    const std::string lying("\xfe\xff\xff\xff\x7f"
                            "abc",
                            8);
    imemstream whole(lying);
    EXPECT_EQ(whole.readString(), nullptr);
    EXPECT_TRUE(whole.fail());

    imemstream intoBuffer(lying);
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    intoBuffer.readString(buf, 4);
    EXPECT_TRUE(intoBuffer.fail());
    // Even after the failure the buffer must hold a terminated string within its four bytes.
    EXPECT_LT(std::strlen(buf), 4u);
    EXPECT_EQ(buf[4], '#');
}

} // namespace
