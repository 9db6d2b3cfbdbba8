/*
 * Confines an input line to a signed 32-bit number in two stages. The keystroke filter judges
 * single characters as they come, so unfinished or out-of-range numbers can stand in the field for
 * a while. The whole text is judged by rangeCheck when Tab would leave the field or a command asks
 * valid, and a failure shows the limits and selects the text. Both rangeCheck and getData parse
 * with readNumber, so the number checked is the number handed out.
 */
#include "ui/tinplong.h"

#include "tv/messagebox.h"
#include "tv/newstr.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {
constexpr int bufferSize = 40;
constexpr size_t labelShown = 56;

struct Reading {
    int32_t value;
    // True when reading stopped at the end of the text.
    bool complete;
};

bool hasX(const char* s) { return std::strpbrk(s, "xX") != nullptr; }

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A character that is no digit at all gets the base itself, which fails the last test just as 'a'
// (10) does in base 10.
int digitValue(char c, int base) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : base;
    return d < base ? d : -1;
}

// Base 16 only when hexadecimal is allowed and the text has an x somewhere. The magnitude
// is held at 2^31 at most, so a longer number reads as the nearer 32-bit limit.
Reading readNumber(const char* text, bool hexAllowed) {
    int base = hexAllowed && hasX(text) ? 16 : 10;
    const char* p = text;
    while (isBlank(*p))
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    // Capping at every step keeps the product below 2^36, so int64_t cannot overflow however long
    // the text is.
    constexpr int64_t cap = int64_t(1) << 31;
    int64_t magnitude = 0;
    const char* digits = p;
    for (int d; (d = digitValue(*p, base)) >= 0; p++)
        magnitude = std::min(magnitude * base + d, cap);
    if (p == digits)
        return {0, *text == '\0'};
    // The positive side ends one lower than the negative: "9999999999" is held at 2147483648 and
    // gives 2147483647, while "-9999999999" gives -2147483648.
    int64_t value = negative ? -magnitude : std::min(magnitude, cap - 1);
    return {int32_t(value), *p == '\0'};
}
} // namespace

const char* const TInputLong::name = "TInputLong";

TInputLong::TInputLong(const TRect& bounds, int aMaxLen, int32_t lowerLim, int32_t upperLim,
                       ushort flags, const char* labelName)
    : TInputLine(bounds, aMaxLen), ilOptions(flags), lLim(lowerLim), uLim(upperLim) {
    label = newStr(labelName);
    if ((ilOptions & ilDisplayHex) != 0)
        ilOptions |= ilHex;
    if ((ilOptions & ilBlankEqZero) != 0)
        setText("0");
}

// Leaves options, limits and label at zero and null for read to fill.
TInputLong::TInputLong(StreamableInit) : TInputLine(streamableInit) {}

TInputLong::~TInputLong() { delete[] label; }

TStreamable* TInputLong::build() { return new TInputLong(streamableInit); }

// The class is known to the stream manager, so that readObject can build it.
static TStreamableClass registerInputLong(TInputLong::name, TInputLong::build);

// Clearing all maxLen + 1 bytes keeps the terminator when a longer text is cut to maxLen
// characters.
void TInputLong::setText(const char* s) {
    std::memset(data, 0, maxLen + 1);
    std::strncpy(data, s, maxLen);
    drawView();
}

ushort TInputLong::dataSize() { return sizeof(int32_t); }

// Does not test the limits; that is left to valid, which runs before a dialog closes with OK.
void TInputLong::getData(void* rec) {
    if (*data == '\0' && (ilOptions & ilBlankEqZero) != 0)
        setText("0");
    int32_t value = readNumber(data, (ilOptions & ilHex) != 0).value;
    // Copied bytewise because a field inside a packed record need not be aligned for an int32_t.
    std::memcpy(rec, &value, sizeof value);
}

void TInputLong::setData(void* rec) {
    int32_t value;
    std::memcpy(&value, rec, sizeof value);
    if (value > uLim)
        value = uLim;
    else if (value < lLim)
        value = lLim;
    char s[bufferSize];
    if ((ilOptions & ilDisplayHex) != 0)
        formHexStr(s, value);
    else
        std::snprintf(s, sizeof s, "%" PRId32, value);
    setText(s);
    selectAll(True);
}

// May change the text: an empty field under ilBlankEqZero becomes "0", which must then lie within
// the limits like any other number. Without that option an empty field fails.
Boolean TInputLong::rangeCheck() {
    if (*data == '\0') {
        if ((ilOptions & ilBlankEqZero) == 0)
            return False;
        setText("0");
    }
    Reading r = readNumber(data, (ilOptions & ilHex) != 0);
    return r.complete && lLim <= r.value && r.value <= uLim;
}

void TInputLong::error() {
    // The four extra bytes hold the two quotes, the newline and the terminator around 56 label
    // characters.
    char prefix[labelShown + 4] = "";
    if (label != nullptr)
        std::snprintf(prefix, sizeof prefix, "\"%.*s\"\n", int(labelShown), label);
    if ((ilOptions & ilHex) == 0) {
        messageBox(mfError | mfOKButton, "%sValue not within range %ld to %ld", prefix, long(lLim),
                   long(uLim));
    } else {
        // Each limit needs a buffer of its own, since formHexStr returns the one it was given and
        // both strings are used in the same call.
        char lower[bufferSize], upper[bufferSize];
        messageBox(mfError | mfOKButton, "%sValue not within range %ld(%s) to %ld(%s)", prefix,
                   long(lLim), formHexStr(lower, lLim), long(uLim), formHexStr(upper, uLim));
    }
}

Boolean TInputLong::valid(ushort command) {
    Boolean ok = TInputLine::valid(command);
    // validView asks with cmValid before Run_Dialog has set any data, when the field may still be
    // empty, and Cancel must work whatever the text is.
    if (ok && command != cmValid && command != cmCancel && !rangeCheck()) {
        error();
        select();
        selectAll(True);
        return False;
    }
    return ok;
}

// Decides on the text, cursor and selection as they are before the key acts.
Boolean TInputLong::accepts(uchar c) const {
    if (c >= 'a' && c <= 'z')
        c = uchar(c - 'a' + 'A');
    // Control characters such as Backspace, Enter and Esc pass, so that the base class and the
    // dialog can act on them.
    if ((c >= 1 && c <= 27) || (c >= '0' && c <= '9'))
        return True;
    // A minus may start the text or replace a selection.
    if (c == '-')
        return lLim < 0 && (curPos == 0 || selStart < selEnd);
    // Hexadecimal letters need an x already in the text. For "-0x1F" the minus passes at position
    // 0, the x at position 2 after "-0", and only then the F.
    if (c >= 'A' && c <= 'F')
        return hasX(data);
    if (c == 'X')
        return (ilOptions & ilHex) != 0 && ((curPos == 1 && data[0] == '0') ||
                                            (curPos == 2 && data[0] == '-' && data[1] == '0'));
    return False;
}

// A paste takes what typing would, character by character.
Boolean TInputLong::takesChar(uchar c) const { return c >= ' ' && accepts(c); }

void TInputLong::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        ushort key = event.keyDown.keyCode;
        // Tab is stopped here because moving between controls does not close the dialog. Keys
        // without a character, such as the arrows, bypass the filter below.
        if ((key == kbTab || key == kbShiftTab) && !rangeCheck()) {
            error();
            selectAll(True);
            clearEvent(event);
        } else if (event.keyDown.charScan.charCode != 0 && key != kbCtrlBack &&
                   !accepts(event.keyDown.charScan.charCode)) {
            // Ctrl-Backspace deletes a word: an edit, though its character is 127.
            clearEvent(event);
        }
    }
    // A refused key arrives here already cleared, so the base class finds nothing to do.
    TInputLine::handleEvent(event);
}

// The order of the fields is the stream format; read must take them back in the same order.
void TInputLong::write(opstream& os) {
    TInputLine::write(os);
    os.writeWord(ilOptions);
    os.writeLong(uint32_t(lLim));
    os.writeLong(uint32_t(uLim));
    os.writeString(label);
}

void* TInputLong::read(ipstream& is) {
    TInputLine::read(is);
    ilOptions = is.readWord();
    lLim = int32_t(is.readLong());
    uLim = int32_t(is.readLong());
    // The object owns its label, so the old one is freed before the string from the stream
    // replaces it.
    delete[] label;
    label = is.readString();
    return this;
}

char* formHexStr(char* s, long L) {
    int32_t value = int32_t(L);
    // Negated as unsigned, so the most negative value keeps its magnitude.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    // The longest result, "-0x80000000", has 11 characters and fills the 12 bytes with its
    // terminator; -255 gives "-0xff".
    std::snprintf(s, 12, "%s0x%" PRIx32, value < 0 ? "-" : "", magnitude);
    return s;
}
