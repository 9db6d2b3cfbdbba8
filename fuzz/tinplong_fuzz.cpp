// The numeric input line: random text read as a number, and random keys through its filter.
#include "ui/tinplong.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}

int32_t valueOf(TInputLong& field) {
    int32_t v;
    field.getData(&v);
    return v;
}

// The number reading agrees with the C library's, held to 32 bits.
void readText(const std::string& text, ushort flags) {
    TInputLong field(TRect(0, 0, 20, 1), int(text.size()) + 1, INT32_MIN, INT32_MAX, flags & ilHex,
                     nullptr);
    std::strcpy(field.data, text.c_str());
    bool hex = (flags & ilHex) != 0 && text.find_first_of("xX") != std::string::npos;
    char* end;
    errno = 0;
    long long expected = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    expected = std::clamp<long long>(expected, INT32_MIN, INT32_MAX);
    bool complete = end != text.c_str() && *end == '\0';
    check(valueOf(field) == expected);
    check(field.rangeCheck() == complete);
    check(text == field.data);
}

// Keys on an empty field: only characters of a number ever get into the text.
void typeKeys(const uint8_t* data, size_t size, ushort flags, int32_t lo, int32_t hi) {
    TInputLong field(TRect(0, 0, 12, 1), 16, lo, hi, flags, "Fuzz");
    field.setData(&lo);
    field.setState(sfSelected, True);
    for (size_t i = 0; i + 3 <= size; i += 3) {
        TEvent e;
        e.what = evKeyDown;
        e.keyDown.keyCode = ushort(data[i] | data[i + 1] << 8);
        e.keyDown.controlKeyState = data[i + 2] & (kbShift | kbCtrlShift);
        field.handleEvent(e);
        int len = int(std::strlen(field.data));
        check(len <= field.maxLen);
        check(0 <= field.selStart && field.selStart <= field.selEnd && field.selEnd <= len);
        check(0 <= field.curPos && field.curPos <= len);
        check(std::strspn(field.data, "0123456789-abcdefABCDEFxX") == size_t(len));
        if (field.rangeCheck()) {
            int32_t v = valueOf(field);
            check(lo <= v && v <= hi);
        }
    }
    char s[40];
    check(std::strlen(formHexStr(s, valueOf(field))) <= 11);
}
} // namespace

// A header byte of options, two 32-bit limits, then text up to a NUL, then keys of three
// bytes each (key code, shift state).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9)
        return 0;
    ushort flags = data[0] & (ilHex | ilBlankEqZero | ilDisplayHex);
    int32_t lo, hi;
    std::memcpy(&lo, data + 1, sizeof lo);
    std::memcpy(&hi, data + 5, sizeof hi);
    data += 9;
    size -= 9;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t textSize = nul != nullptr ? size_t(nul - data) : size;
    readText(std::string(reinterpret_cast<const char*>(data), textSize), flags);
    if (nul != nullptr)
        typeKeys(nul + 1, size - textSize - 1, flags, lo, hi);
    return 0;
}
