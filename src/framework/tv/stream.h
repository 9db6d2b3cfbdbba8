// Object streams: the binary form in which streamable views write and read themselves.
#pragma once

#include "tv/ttypes.h"

#include <string>

class ipstream;
class opstream;

// Passed to the constructor that only builds an object for reading it from a stream.
class StreamableInit {};
constexpr StreamableInit streamableInit{};

class TStreamable {
    friend class ipstream;
    friend class opstream;

public:
    virtual ~TStreamable() = default;

protected:
    virtual const char* streamableName() const = 0;
    virtual void* read(ipstream& is) = 0;
    virtual void write(opstream& os) = 0;
};

// Registers a class by its stream name, so that readObject can build it.
class TStreamableClass {
public:
    typedef TStreamable* (*BuildFunc)();
    TStreamableClass(const char* name, BuildFunc build);
    ~TStreamableClass();

    static const TStreamableClass* lookup(const char* name);

    const char* name;
    BuildFunc build;
};

// The error state shared by both directions.
class pstream {
public:
    enum StreamState { goodbit = 0, eofbit = 1, failbit = 2, badbit = 4 };
    virtual ~pstream() = default;
    int rdstate() const { return state; }
    Boolean good() const { return state == goodbit; }
    Boolean fail() const { return (state & (failbit | badbit)) != 0; }
    Boolean eof() const { return (state & eofbit) != 0; }
    void setstate(int s) { state |= s; }
    void clear(int s = goodbit) { state = s; }

private:
    int state = goodbit;
};

// Reads little-endian integers and length-prefixed strings. A read past the end sets
// eof and fail and yields zeros. A string is a length byte and its bytes; 0xFF stands for
// the null pointer, 0xFE for a string of 254 bytes or more whose length follows in 32 bits.
class ipstream : public virtual pstream {
public:
    virtual void readBytes(void* data, size_t size) = 0;
    uchar readByte();
    ushort readWord();
    uint32_t readLong();
    // A new[]-allocated copy of the next string, or null for a null string.
    char* readString();
    // Reads the next string into buf, cut to maxLen - 1 characters, and skips the rest;
    // returns buf, or null for a null string (buf then holds "") or a maxLen of 0.
    char* readString(char* buf, unsigned maxLen);
    // Builds the next object by its registered name; null for a null object, or when the
    // name is unknown (the stream then fails). Check the stream after reading.
    TStreamable* readObject();
};

class opstream : public virtual pstream {
public:
    virtual void writeBytes(const void* data, size_t size) = 0;
    void writeByte(uchar v);
    void writeWord(ushort v);
    void writeLong(uint32_t v);
    // Writes a string, the null pointer included.
    void writeString(const char* s);
    // Writes the object's stream name, then the object.
    void writeObject(TStreamable* object);
};

// An output stream into memory.
class omemstream : public opstream {
public:
    void writeBytes(const void* data, size_t size) override;
    const std::string& str() const { return buffer; }

private:
    std::string buffer;
};

// An input stream over bytes in memory.
class imemstream : public ipstream {
public:
    explicit imemstream(std::string bytes) : buffer(std::move(bytes)) {}
    void readBytes(void* data, size_t size) override;

private:
    std::string buffer;
    size_t position = 0;
};
