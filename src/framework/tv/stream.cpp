#include "tv/stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A string is a length byte and its bytes. 0xFF stands for the null pointer and 0xFE for
// a string of 254 bytes or more, whose length follows as 32 bits.
constexpr uchar nullStringMark = 0xFF;
constexpr uchar longStringMark = 0xFE;

// Function-local, so that registrations from other files' static objects find it built.
std::vector<const TStreamableClass*>& registry() {
    static std::vector<const TStreamableClass*> classes;
    return classes;
}

} // namespace

TStreamableClass::TStreamableClass(const char* aName, BuildFunc aBuild)
    : name(aName), build(aBuild) {
    registry().push_back(this);
}

TStreamableClass::~TStreamableClass() {
    auto& classes = registry();
    classes.erase(std::remove(classes.begin(), classes.end(), this), classes.end());
}

const TStreamableClass* TStreamableClass::lookup(const char* name) {
    if (name == nullptr)
        return nullptr;
    const auto& classes = registry();
    // The latest registration of a name wins.
    for (auto i = classes.rbegin(); i != classes.rend(); ++i)
        if (std::strcmp((*i)->name, name) == 0)
            return *i;
    return nullptr;
}

uchar ipstream::readByte() {
    uchar b;
    readBytes(&b, 1);
    return b;
}

ushort ipstream::readWord() {
    uchar b[2];
    readBytes(b, sizeof b);
    return ushort(b[0] | b[1] << 8);
}

uint32_t ipstream::readLong() {
    uchar b[4];
    readBytes(b, sizeof b);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

namespace {

// Reads a string's length; false for the null string.
bool readStringLength(ipstream& is, uint32_t& length) {
    uchar mark = is.readByte();
    if (mark == nullStringMark)
        return false;
    length = mark == longStringMark ? is.readLong() : mark;
    return true;
}

// Moves size bytes from the stream into buf (or drops them when buf is null), in pieces,
// so that a length read from a damaged stream never becomes one huge allocation.
void readPieces(ipstream& is, std::vector<char>* buf, uint32_t size) {
    char piece[4096];
    while (size > 0 && !is.fail()) {
        uint32_t n = std::min<uint32_t>(size, sizeof piece);
        is.readBytes(piece, n);
        if (buf != nullptr)
            buf->insert(buf->end(), piece, piece + n);
        size -= n;
    }
}

} // namespace

char* ipstream::readString() {
    uint32_t length;
    if (!readStringLength(*this, length) || fail())
        return nullptr;
    std::vector<char> bytes;
    readPieces(*this, &bytes, length);
    if (fail())
        return nullptr;
    auto s = new char[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), s);
    s[bytes.size()] = '\0';
    return s;
}

char* ipstream::readString(char* buf, unsigned maxLen) {
    uint32_t length;
    bool present = readStringLength(*this, length);
    if (!present)
        length = 0;
    uint32_t kept = maxLen == 0 ? 0 : std::min<uint32_t>(length, maxLen - 1);
    if (kept > 0)
        readBytes(buf, kept);
    readPieces(*this, nullptr, length - kept);
    if (maxLen == 0)
        return nullptr;
    buf[kept] = '\0';
    return present ? buf : nullptr;
}

TStreamable* ipstream::readObject() {
    std::unique_ptr<char[]> name(readString());
    if (name == nullptr)
        return nullptr;
    const TStreamableClass* cls = TStreamableClass::lookup(name.get());
    if (cls == nullptr) {
        // The object's bytes cannot be skipped without knowing its class.
        setstate(failbit);
        return nullptr;
    }
    TStreamable* object = cls->build();
    object->read(*this);
    return object;
}

void opstream::writeByte(uchar v) { writeBytes(&v, 1); }

void opstream::writeWord(ushort v) {
    uchar b[2] = {uchar(v), uchar(v >> 8)};
    writeBytes(b, sizeof b);
}

void opstream::writeLong(uint32_t v) {
    uchar b[4] = {uchar(v), uchar(v >> 8), uchar(v >> 16), uchar(v >> 24)};
    writeBytes(b, sizeof b);
}

void opstream::writeString(const char* s) {
    if (s == nullptr) {
        writeByte(nullStringMark);
        return;
    }
    size_t length = std::strlen(s);
    if (length < longStringMark) {
        writeByte(uchar(length));
    } else {
        writeByte(longStringMark);
        writeLong(uint32_t(length));
    }
    writeBytes(s, length);
}

void opstream::writeObject(TStreamable* object) {
    if (object == nullptr) {
        writeString(nullptr);
        return;
    }
    writeString(object->streamableName());
    object->write(*this);
}

void omemstream::writeBytes(const void* data, size_t size) {
    buffer.append(static_cast<const char*>(data), size);
}

void imemstream::readBytes(void* data, size_t size) {
    if (size > buffer.size() - position) {
        std::memset(data, 0, size);
        position = buffer.size();
        setstate(eofbit | failbit);
        return;
    }
    std::memcpy(data, buffer.data() + position, size);
    position += size;
}
