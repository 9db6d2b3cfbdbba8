/*
 * Feeds raw terminal bytes to TInputDecoder and checks the key and mouse events that come out,
 * with time as a plain number that the tests move on themselves. The fixture hands bytes and the
 * present time to feed, then drains next until it returns false. Events are turned into text, so
 * an expected result is a list of strings. Unfinished input, pressed buttons, the last click and
 * the Backspace setting live in the decoder, so the rows of one table run in order on shared
 * state, while each test starts with a fresh fixture.
 */
#include "tv/platform/input_decoder.h"

#include "tv/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Spells an expected key exactly as describe spells a decoded one, since describe calls it too;
// Alt-X, code 2D00, reads "key 2D00 shift ..." in a failure. Leaving out shift demands that no
// modifier is reported.
std::string key(ushort code, ushort shift = 0) {
    char s[32];
    std::snprintf(s, sizeof s, "key %04X shift %X", code, shift);
    return s;
}

// Gives an event as text, so that lists of events compare and print as strings. Key codes are in
// hex, while mouse cells count from 0 as the event holds them. An event of another kind shows its
// number and so fails against an expected key instead of vanishing.
std::string describe(const TEvent& e) {
    char s[64];
    if (e.what == evKeyDown)
        return key(e.keyDown.keyCode, e.keyDown.controlKeyState);
    // Tested before the evMouse mask, so that a wheel event gets its own wording with a direction
    // even if the mask takes it in.
    if (e.what == evMouseWheel)
        std::snprintf(s, sizeof s, "wheel %d,%d %s", e.mouse.where.x, e.mouse.where.y,
                      e.mouse.wheel == mwUp     ? "up"
                      : e.mouse.wheel == mwDown ? "down"
                      : e.mouse.wheel == mwLeft ? "left"
                                                : "right");
    else if (e.what & evMouse)
        std::snprintf(s, sizeof s, "%s %d,%d buttons %d%s",
                      e.what == evMouseDown ? "down"
                      : e.what == evMouseUp ? "up"
                                            : "move",
                      e.mouse.where.x, e.mouse.where.y, e.mouse.buttons,
                      e.mouse.doubleClick ? " double" : "");
    else
        std::snprintf(s, sizeof s, "what %04X", e.what);
    return s;
}

// Makes input readable in failure messages: Escape becomes ESC, visible ASCII stays, and the rest
// turns to hex. A space counts as the rest and shows as \x20, so it cannot be overlooked at the
// end of a sequence.
std::string printable(const std::string& bytes) {
    std::string s;
    // The unsigned type matters: a negative char would be widened to an int and print as FFFFFFC3
    // instead of C3, which the small buffer would cut short.
    for (unsigned char c : bytes) {
        char h[8];
        if (c == 0x1B)
            s += "ESC";
        else if (c > 0x20 && c < 0x7F)
            s += char(c);
        else {
            std::snprintf(h, sizeof h, "\\x%02X", c);
            s += h;
        }
    }
    return s;
}

// A decoder with a clock: feeds arrive at the present time, which tests move on.
class Decoder : public ::testing::Test {
protected:
    // Leaves the clock alone, so several feeds in a row arrive at the same moment unless the test
    // moves now between them.
    void feed(const std::string& bytes) { decoder.feed(bytes.data(), bytes.size(), now); }
    // The clock moves after each byte, the last one included, so on return it stands stepMs past
    // the arrival of the last byte.
    void feedByteByByte(const std::string& bytes, int stepMs) {
        for (char c : bytes) {
            decoder.feed(&c, 1, now);
            now += stepMs;
        }
    }
    // Drains what is ready at the present time without moving the clock; input still waiting for
    // its deadline stays in the decoder.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        TEvent e;
        while (decoder.next(e, now))
            out.push_back(describe(e));
        // When next has nothing more to give, it must also clear the event, so a caller that
        // ignores the result does not handle the previous key twice.
        EXPECT_EQ(e.what, evNothing);
        return out;
    }
    // Everything one burst of bytes decodes to, once no deadline is left.
    std::vector<std::string> decode(const std::string& bytes) {
        // The bytes arrive first and the clock moves afterwards, by the full delay, so a lone
        // Escape or a cut-off sequence is settled within the same call. The clock stays moved: the
        // next decode starts escapeDelayMs later.
        feed(bytes);
        now += TInputDecoder::escapeDelayMs;
        return events();
    }

    TInputDecoder decoder;
    // Milliseconds on an invented clock. Only differences count, so the start value has no meaning
    // of its own.
    int64_t now = 1000;
};

using Events = std::vector<std::string>;

// An empty expected list says that the bytes are swallowed without an event. The bytes are a
// std::string because a row may hold NUL, which has to be built with an explicit length: a plain
// literal would end there.
struct Case {
    std::string bytes;
    Events expected;
};

// Kept apart from the text after it because a hex escape in a literal takes in all hex digits that
// follow: "\x1ba" would be a single oversized character, not Escape and 'a'. Being a std::string,
// it also makes the + in the tables join strings.
const std::string esc = "\x1b";

// Plain keys, cursor and function keys, some modified ones, and UTF-8 that becomes code page
// bytes: C3 A9 gives 82. Characters outside the code page give nothing. The smiling face has a
// glyph at a control position, and passing that byte on would look like a Ctrl key.
TEST_F(Decoder, KeysFromATable) {
    const Case cases[] = {
        {"a", {key('a')}},
        {"Z", {key('Z')}},
        {" ", {key(' ')}},
        {"~", {key('~')}},
        {"\t", {key(kbTab)}},
        {"\r", {key(kbEnter)}},
        {"\n", {key(kbEnter)}},
        {"\x08", {key(kbCtrlBack, kbCtrlShift)}}, // Backspace itself sends DEL
        {"\x7f", {key(kbBack)}},
        {"\x01", {key(kbCtrlA, kbCtrlShift)}},
        {"\x03", {key(kbCtrlC, kbCtrlShift)}},
        {"\x19", {key(kbCtrlY, kbCtrlShift)}},
        {"\x1a", {key(kbCtrlZ, kbCtrlShift)}},
        {std::string(1, '\0'), {}},
        {"\x1c\x1d\x1e\x1f", {}},
        {esc + "x", {key(kbAltX, kbAltShift)}},
        {esc + "X", {key(kbAltX, kbAltShift)}},
        {esc + "a", {key(kbAltA, kbAltShift)}},
        {esc + " ", {key(kbAltSpace, kbAltShift)}},
        {esc + esc + "x", {key(kbEsc), key(kbAltX, kbAltShift)}},
        {esc + "[A", {key(kbUp)}},
        {esc + "[B", {key(kbDown)}},
        {esc + "[C", {key(kbRight)}},
        {esc + "[D", {key(kbLeft)}},
        {esc + "[H", {key(kbHome)}},
        {esc + "[F", {key(kbEnd)}},
        {esc + "OA", {key(kbUp)}},
        {esc + "OD", {key(kbLeft)}},
        {esc + "OH", {key(kbHome)}},
        {esc + "OF", {key(kbEnd)}},
        {esc + "[1~", {key(kbHome)}},
        {esc + "[7~", {key(kbHome)}},
        {esc + "[2~", {key(kbIns)}},
        {esc + "[3~", {key(kbDel)}},
        {esc + "[4~", {key(kbEnd)}},
        {esc + "[8~", {key(kbEnd)}},
        {esc + "[5~", {key(kbPgUp)}},
        {esc + "[6~", {key(kbPgDn)}},
        {esc + "OP", {key(kbF1)}},
        {esc + "OQ", {key(kbF2)}},
        {esc + "OR", {key(kbF3)}},
        {esc + "OS", {key(kbF4)}},
        {esc + "[11~", {key(kbF1)}},
        {esc + "[12~", {key(kbF2)}},
        {esc + "[13~", {key(kbF3)}},
        {esc + "[14~", {key(kbF4)}},
        {esc + "[15~", {key(kbF5)}},
        {esc + "[17~", {key(kbF6)}},
        {esc + "[18~", {key(kbF7)}},
        {esc + "[19~", {key(kbF8)}},
        {esc + "[20~", {key(kbF9)}},
        {esc + "[21~", {key(kbF10)}},
        {esc + "[[A", {key(kbF1)}},
        {esc + "[[E", {key(kbF5)}},
        {esc + "[Z", {key(kbShiftTab, kbShift)}},

        {esc + "[1;2D", {key(kbLeft, kbShift)}},
        {esc + "[1;2C", {key(kbRight, kbShift)}},
        {esc + "[1;2H", {key(kbHome, kbShift)}},
        {esc + "[1;5D", {key(kbCtrlLeft, kbCtrlShift)}},
        {esc + "[1;5C", {key(kbCtrlRight, kbCtrlShift)}},
        {esc + "[1;6D", {key(kbCtrlLeft, kbShift | kbCtrlShift)}},
        {esc + "[1;5H", {key(kbCtrlHome, kbCtrlShift)}},
        {esc + "[1;5F", {key(kbCtrlEnd, kbCtrlShift)}},
        {esc + "[5;5~", {key(kbCtrlPgUp, kbCtrlShift)}},
        {esc + "[6;5~", {key(kbCtrlPgDn, kbCtrlShift)}},
        {"\xc3\xa9", {key(0x82)}},
        {"\xc3\xb1", {key(0xA4)}},
        {"\xe2\x96\x91", {key(0xB0)}},
        {"\xe2\x89\xa1", {key(0xF0)}},
        {"\xc2\xa0", {key(0xFF)}},
        {"a\xc3\xa9z", {key('a'), key(0x82), key('z')}},
        {"\xe2\x82\xac", {}},     // euro sign: not in the code page
        {"\xe2\x98\xba", {}},     // smiling face: never a control byte
        {"\xf0\x9f\x98\x80", {}}, // emoji
        {"\xc2\x85", {}},         // C1 control
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.expected) << printable(c.bytes);
        // A timeout of -1 means that no deadline is pending. This shows that the row left nothing
        // half read, which would otherwise be joined to the next row's bytes.
        EXPECT_EQ(decoder.timeoutMs(now), -1) << printable(c.bytes);
    }
}

// A shifted sign lands on its key: '?' gives kbAltSlash, '{' gives kbAltLeftBracket and '~' gives
// kbAltBackQuote. The state holds Alt without Shift, because the byte shows only which sign was
// sent.
TEST_F(Decoder, EscapeBeforeAnyKeyIsAltWithThatKey) {
    const Case cases[] = {
        {esc + "\x7f", {key(kbAltBack, kbAltShift)}},
        {esc + "\x08", {key(kbAltBack, kbAltShift)}},
        {esc + "\r", {key(kbAltEnter, kbAltShift)}},
        {esc + "\n", {key(kbAltEnter, kbAltShift)}},
        {esc + "\t", {key(kbAltTab, kbAltShift)}},
        {esc + "1", {key(kbAlt1, kbAltShift)}},
        {esc + "9", {key(kbAlt9, kbAltShift)}},
        {esc + "0", {key(kbAlt0, kbAltShift)}},
        {esc + "!", {key(kbAlt1, kbAltShift)}},
        {esc + "-", {key(kbAltMinus, kbAltShift)}},
        {esc + "=", {key(kbAltEqual, kbAltShift)}},
        {esc + "/", {key(kbAltSlash, kbAltShift)}},
        {esc + "?", {key(kbAltSlash, kbAltShift)}},
        {esc + ",", {key(kbAltComma, kbAltShift)}},
        {esc + ".", {key(kbAltPeriod, kbAltShift)}},
        {esc + ";", {key(kbAltSemicolon, kbAltShift)}},
        {esc + "'", {key(kbAltQuote, kbAltShift)}},
        {esc + "`", {key(kbAltBackQuote, kbAltShift)}},
        {esc + "\\", {key(kbAltBackSlash, kbAltShift)}},
        {esc + "]", {key(kbAltRightBracket, kbAltShift)}},
        {esc + "{", {key(kbAltLeftBracket, kbAltShift)}},
        {esc + "~", {key(kbAltBackQuote, kbAltShift)}},
        // Beyond ASCII, with Ctrl and a letter, and with a byte that is no key: no key at all.
        {esc + "\xc3\xa9", {}},
        {esc + "\xe2\x94\x80" + "a", {key('a')}},
        {esc + "\x01", {}},
        {esc + "\x1a", {}},
        {esc + "\x80", {}},
        {esc + std::string(1, '\0'), {}},
        // An Escape before an Escape is Esc; two before a sequence are Alt on it (rxvt).
        {esc + esc + "[A", {key(kbAltUp, kbAltShift)}},
        {esc + esc + "[3~", {key(kbAltDel, kbAltShift)}},
        {esc + esc + "\x7f", {key(kbEsc), key(kbAltBack, kbAltShift)}},
        {esc + esc + esc, {key(kbEsc), key(kbEsc), key(kbEsc)}},
        {esc + esc + "[", {key(kbEsc), key(kbAltLeftBracket, kbAltShift)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.expected) << printable(c.bytes);
        // decode has already drained the queue at this same time, so an event here would mean that
        // next reported the end too early.
        for (TEvent e; decoder.next(e, now);)
            ADD_FAILURE() << "left over after " << printable(c.bytes);
    }
}

// A view that inserts any key with a character would type a '1' on Alt-1 if the code kept it. The
// scan code must be set instead, since it is all that identifies the key.
TEST_F(Decoder, AltKeysCarryNoCharacter) {
    // Five Alt pairs in one burst with the clock standing still: each pair is complete at its
    // second byte and needs no deadline.
    feed(esc + "1" + esc + "/" + esc + "\x7f" + esc + "\r" + esc + "\t");
    TEvent e;
    int count = 0;
    while (decoder.next(e, now)) {
        count++;
        EXPECT_EQ(e.keyDown.charScan.charCode, 0) << describe(e);
        EXPECT_NE(e.keyDown.charScan.scanCode, 0) << describe(e);
    }
    // Without the count, the test would pass even if the loop never ran.
    EXPECT_EQ(count, 5);
}

// The keys with Shift, Ctrl and Alt as each family of terminals sends them.
TEST_F(Decoder, ModifiedKeysOfEachTerminal) {
    const ushort shift = kbShift, ctrl = kbCtrlShift, alt = kbAltShift;
    // In xterm's form the number after the semicolon is one more than the sum of Shift 1, Alt 2,
    // Ctrl 4 and Meta 8. So 6 is Shift with Ctrl, 4 is Shift with Alt, and 9 is Meta, which must
    // read as Alt. With several modifiers Ctrl picks the key code before Alt, and Alt before
    // Shift, while the state keeps them all: ESC ESC [2^ is kbCtrlIns with Ctrl and Alt.
    const struct {
        const char* terminal;
        // Function key codes rise by 0x100 from one key to the next, so kbCtrlF1 + 0x100 is
        // Ctrl-F2 and kbAltF1 + 0x900 is Alt-F10. Where a key has no shifted code of its own, as
        // Up, the plain code comes with the Shift state.
        std::string bytes;
        Events expected;
    } cases[] = {
        {"xterm", esc + "[2;5~", {key(kbCtrlIns, ctrl)}},
        {"xterm", esc + "[2;2~", {key(kbShiftIns, shift)}},
        {"xterm", esc + "[2;3~", {key(kbAltIns, alt)}},
        {"xterm", esc + "[3;5~", {key(kbCtrlDel, ctrl)}},
        {"xterm", esc + "[3;2~", {key(kbShiftDel, shift)}},
        {"xterm", esc + "[3;3~", {key(kbAltDel, alt)}},
        {"xterm", esc + "[3;6~", {key(kbCtrlDel, shift | ctrl)}},
        {"xterm", esc + "[1;5A", {key(kbCtrlUp, ctrl)}},
        {"xterm", esc + "[1;5B", {key(kbCtrlDown, ctrl)}},
        {"xterm", esc + "[1;3A", {key(kbAltUp, alt)}},
        {"xterm", esc + "[1;9B", {key(kbAltDown, alt)}},
        {"xterm", esc + "[1;3D", {key(kbAltLeft, alt)}},
        {"xterm", esc + "[1;3C", {key(kbAltRight, alt)}},
        {"xterm", esc + "[1;3H", {key(kbAltHome, alt)}},
        {"xterm", esc + "[1;3F", {key(kbAltEnd, alt)}},
        {"xterm", esc + "[5;3~", {key(kbAltPgUp, alt)}},
        {"xterm", esc + "[6;3~", {key(kbAltPgDn, alt)}},
        {"xterm", esc + "[1;2A", {key(kbUp, shift)}},
        {"xterm", esc + "[1;2F", {key(kbEnd, shift)}},
        {"xterm", esc + "[5;2~", {key(kbPgUp, shift)}},
        {"xterm", esc + "[1;4D", {key(kbAltLeft, shift | alt)}},
        {"xterm", esc + "[1;2P", {key(kbShiftF1, shift)}},
        {"xterm", esc + "[1;5Q", {key(ushort(kbCtrlF1 + 0x100), ctrl)}},
        {"xterm", esc + "[21;3~", {key(ushort(kbAltF1 + 0x900), alt)}},
        {"xterm, old", esc + "O5D", {key(kbCtrlLeft, ctrl)}},
        {"xterm, old", esc + "O2A", {key(kbUp, shift)}},
        {"rxvt", esc + "[2^", {key(kbCtrlIns, ctrl)}},
        {"rxvt", esc + "[2$", {key(kbShiftIns, shift)}},
        {"rxvt", esc + "[3^", {key(kbCtrlDel, ctrl)}},
        {"rxvt", esc + "[3$", {key(kbShiftDel, shift)}},
        {"rxvt", esc + "[7~", {key(kbHome)}},
        {"rxvt", esc + "[8~", {key(kbEnd)}},
        {"rxvt", esc + "[7$", {key(kbHome, shift)}},
        {"rxvt", esc + "[8^", {key(kbCtrlEnd, ctrl)}},
        {"rxvt", esc + "[7@", {key(kbCtrlHome, shift | ctrl)}},
        {"rxvt", esc + "[5^", {key(kbCtrlPgUp, ctrl)}},
        {"rxvt", esc + "[a", {key(kbUp, shift)}},
        {"rxvt", esc + "[d", {key(kbLeft, shift)}},
        {"rxvt", esc + "Oa", {key(kbCtrlUp, ctrl)}},
        {"rxvt", esc + "Oc", {key(kbCtrlRight, ctrl)}},
        {"rxvt", esc + "Od", {key(kbCtrlLeft, ctrl)}},
        {"rxvt", esc + esc + "[D", {key(kbAltLeft, alt)}},
        {"rxvt", esc + esc + "[2^", {key(kbCtrlIns, ctrl | alt)}},
        {"linux", esc + "[1~", {key(kbHome)}},
        {"linux", esc + "[4~", {key(kbEnd)}},
        {"linux", esc + "[2~", {key(kbIns)}},
        {"linux", esc + "[3~", {key(kbDel)}},
        {"linux", esc + "[[B", {key(kbF2)}},
        {"linux", "\x7f", {key(kbBack)}},
        {"linux", "\x08", {key(kbCtrlBack, ctrl)}},
        {"linux", esc + "\x7f", {key(kbAltBack, alt)}},
        {"screen", esc + "[1;5D", {key(kbCtrlLeft, ctrl)}},
        {"screen", esc + "[1;6C", {key(kbCtrlRight, shift | ctrl)}},
        {"screen", esc + "[3;5~", {key(kbCtrlDel, ctrl)}},
        {"screen", esc + "[2;5~", {key(kbCtrlIns, ctrl)}},
        {"screen", esc + "OA", {key(kbUp)}},
        {"screen", esc + "[1;2D", {key(kbLeft, shift)}},
        {"screen", esc + "\r", {key(kbAltEnter, alt)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.bytes), c.expected) << c.terminal << ": " << printable(c.bytes);
}

TEST_F(Decoder, CtrlHIsBackspaceWhereBackspaceSendsIt) {
    // By default 08 means Ctrl-Backspace and 7F Backspace. After this call both are plain
    // Backspace, with no Ctrl in the state. The setting belongs to this test's decoder and does
    // not reach the others.
    decoder.setBackspace(0x08);
    EXPECT_EQ(decode("\x08"), Events({key(kbBack)}));
    EXPECT_EQ(decode("\x7f"), Events({key(kbBack)}));
    EXPECT_EQ(decode(esc + "\x08"), Events({key(kbAltBack, kbAltShift)}));
}

// The delay runs from the latest byte, not from the first: the six bytes of ESC[1;5D spread over
// five gaps of escapeDelayMs - 1, far more than one delay, and must still make one key.
TEST_F(Decoder, SequencesSplitByteByByteDecodeTheSame) {
    const Case cases[] = {
        {esc + "[1;5D", {key(kbCtrlLeft, kbCtrlShift)}},
        {esc + "OP", {key(kbF1)}},
        {esc + "[21~", {key(kbF10)}},
        {esc + "x", {key(kbAltX, kbAltShift)}},
        {esc + "\x7f", {key(kbAltBack, kbAltShift)}},
        {esc + "\xc3\xa9" + "a", {key('a')}},
        {esc + esc + "[1;5A", {key(kbCtrlUp, kbCtrlShift | kbAltShift)}},
        {esc + "[2$", {key(kbShiftIns, kbShift)}},
        {esc + "[<0;12;7M", {"down 11,6 buttons 1"}},
        {esc + "[M !!", {"down 0,0 buttons 1"}},
        {"\xf0\x9f\x98\x80\xe2\x94\x80", {key(0xC4)}},
    };
    for (const Case& c : cases) {
        // Each byte comes just before the previous one's deadline.
        feedByteByByte(c.bytes, TInputDecoder::escapeDelayMs - 1);
        // The helper left the clock escapeDelayMs - 1 after the last byte. Going back one more
        // keeps it clearly inside that byte's delay, so a finished sequence has to come out by
        // itself and not because a deadline passed.
        now -= 1;
        EXPECT_EQ(events(), c.expected) << printable(c.bytes);
        // Now each possible deadline is over. A leftover byte, or an Escape wrongly kept beside
        // its sequence, would show up here.
        now += TInputDecoder::escapeDelayMs;
        EXPECT_EQ(events(), Events()) << printable(c.bytes);
    }
}

TEST_F(Decoder, UnknownAndBrokenInputIsDroppedAndWhatFollowsSurvives) {
    // Two hundred digits fit no integer type, and the 100000 separators below would flood a list
    // of parameters. Both must be skipped up to their final byte without overflowing or spilling
    // characters as typed keys.
    const std::string longRun(200, '1');
    const std::string hugeRun(100000, ';');
    const std::string cases[] = {
        esc + "[24~",   // F12: the framework has none
        esc + "[?1;2c", // a device's answer
        esc + "[200~",  // start of a paste
        esc + "[1:2A",  // sub-parameters
        esc + "[E",     // keypad centre
        esc + "[1;5X",  //
        esc + "OM",     // keypad Enter in application mode
        esc + "[99~",   //
        esc + "[" + longRun + "A",
        esc + "[" + hugeRun + "~",
        "\xff",
        "\xfe",
        "\x80",
        "\xbf",
        "\xc0\x80",         // overlong NUL
        "\xe0\x80\xaf",     // overlong '/'
        "\xe0\x83\xa9",     // overlong e-acute
        "\xc1\xa9",         // overlong e-acute in two bytes
        "\xed\xa0\x80",     // surrogate
        "\xf4\x90\x80\x80", // beyond U+10FFFF
        "\xc3",             // cut short by the next byte
        "\xe2\x94",         //
    };
    // The 'q' sits in the same burst, so dropping must stop exactly where the garbage does. Too
    // short a skip lets bytes through as keys; too long a one eats the 'q', as could happen after
    // C3, which waits for a second byte.
    for (const std::string& garbage : cases)
        EXPECT_EQ(decode(garbage + "q"), Events({key('q')})) << printable(garbage);
}

// A control byte inside an unfinished sequence ends it and is then read afresh. In the first line
// ESC[1; is lost, but the next Escape opens a complete Up key; in the second, Enter survives and
// does not turn into Alt-Enter.
TEST_F(Decoder, InterruptedSequenceDropsOnlyItself) {
    EXPECT_EQ(decode(esc + "[1;" + esc + "[A"), Events({key(kbUp)}));
    EXPECT_EQ(decode(esc + "[1" + "\r"), Events({key(kbEnter)}));
    EXPECT_EQ(decode("\xc3" + esc + "x"), Events({key(kbAltX, kbAltShift)}));
}

TEST_F(Decoder, EscapeAloneBecomesEscOnlyAtItsDeadline) {
    feed(esc);
    EXPECT_EQ(events(), Events());
    // The whole delay remains, which tells an event loop how long it may sleep before it has to
    // ask again.
    EXPECT_EQ(decoder.timeoutMs(now), TInputDecoder::escapeDelayMs);
    now += TInputDecoder::escapeDelayMs - 1;
    EXPECT_EQ(decoder.timeoutMs(now), 1);
    EXPECT_EQ(events(), Events());
    now += 1;
    // The deadline itself already counts as over: one millisecond earlier there was no event, at 0
    // the Esc comes out, and then nothing is pending.
    EXPECT_EQ(decoder.timeoutMs(now), 0);
    EXPECT_EQ(events(), Events({key(kbEsc)}));
    EXPECT_EQ(decoder.timeoutMs(now), -1);
}

TEST_F(Decoder, LetterSoonAfterEscapeIsAlt) {
    feed(esc);
    now += TInputDecoder::escapeDelayMs - 1;
    feed("x");
    EXPECT_EQ(events(), Events({key(kbAltX, kbAltShift)}));
}

// Each row is played twice, one millisecond inside the delay and exactly at it. The e-acute shows
// the difference best: soon after Escape both its bytes are swallowed, since no Alt key fits it;
// late, it is Esc followed by the character 82.
TEST_F(Decoder, AnyKeyJoinsAnEscapeOnlyWithinItsDelay) {
    const struct {
        std::string after;
        Events soon, late;
    } cases[] = {
        {"\x7f", {key(kbAltBack, kbAltShift)}, {key(kbEsc), key(kbBack)}},
        {"\r", {key(kbAltEnter, kbAltShift)}, {key(kbEsc), key(kbEnter)}},
        {"\t", {key(kbAltTab, kbAltShift)}, {key(kbEsc), key(kbTab)}},
        {"1", {key(kbAlt1, kbAltShift)}, {key(kbEsc), key('1')}},
        {"/", {key(kbAltSlash, kbAltShift)}, {key(kbEsc), key('/')}},
        {"\xc3\xa9", {}, {key(kbEsc), key(0x82)}},
    };
    for (const auto& c : cases) {
        feed(esc);
        now += TInputDecoder::escapeDelayMs - 1;
        feed(c.after);
        EXPECT_EQ(events(), c.soon) << printable(c.after);
        feed(esc);
        // No events are read between the two feeds, so the arrival time given with the second one
        // has to keep it apart from the Escape.
        now += TInputDecoder::escapeDelayMs;
        feed(c.after);
        EXPECT_EQ(events(), c.late) << printable(c.after);
    }
}

TEST_F(Decoder, LetterAfterTheDeadlineIsItself) {
    // Nobody asked for events in between: the late letter still must not join the Escape.
    feed(esc);
    now += TInputDecoder::escapeDelayMs;
    feed("x");
    EXPECT_EQ(events(), Events({key(kbEsc), key('x')}));
}

// ESC [ and ESC O are also what Alt-[ and Alt-O send, so at the deadline they become those keys.
// Longer beginnings can be no key and vanish.
TEST_F(Decoder, UnfinishedPrefixesAtTheDeadline) {
    const Case cases[] = {
        {esc + "[", {key(kbAltLeftBracket, kbAltShift)}},
        {esc + "O", {key(kbAltO, kbAltShift)}},
        {esc + esc, {key(kbEsc), key(kbEsc)}},
        {esc + "[1;5", {}},
        {esc + "[<0;3", {}},
        {esc + "[M !", {}},
        {"\xe2\x94", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.expected) << printable(c.bytes);
        // A letter after the deadline must come through whole. If the prefix were still alive, 'q'
        // would be taken as the final byte of ESC[1;5 or as the missing coordinate of ESC[M.
        EXPECT_EQ(decode("q"), Events({key('q')})) << printable(c.bytes);
    }
}

TEST_F(Decoder, MouseReportsFromATable) {
    // Builds an old-style report of three bytes from a button code and a cell counted from 0. The
    // code is shifted by 32 and the coordinates by 33, as they count from 1 on the wire: x10(0, 9,
    // 4) ends in a space, '*' and '%'.
    auto x10 = [](int code, int x, int y) {
        return esc + "[M" + char(32 + code) + char(33 + x) + char(33 + y);
    };
    // Wire coordinates start at 1, so 10;5 is cell 9,4, and a stray 0 stays at 0 instead of
    // becoming -1. Codes add up: 34 is 32 for motion plus 2 for the right button, 80 is 64 for the
    // wheel plus 16 for Ctrl. Old-style code 3 is a release that names no button, so it counts
    // only after a press; the row with a lone release therefore relies on the row before it ending
    // released.
    const Case cases[] = {
        {esc + "[<0;10;5M", {"down 9,4 buttons 1"}},
        {esc + "[<0;10;5m", {"up 9,4 buttons 0"}},
        {esc + "[<2;1;1M", {"down 0,0 buttons 2"}},
        {esc + "[<2;80;25m", {"up 79,24 buttons 0"}},
        {esc + "[<32;11;5M", {"move 10,4 buttons 1"}},
        {esc + "[<34;3;3M", {"move 2,2 buttons 2"}},
        {esc + "[<4;2;2M", {"down 1,1 buttons 1"}},  // with Shift
        {esc + "[<16;2;2M", {"down 1,1 buttons 1"}}, // with Ctrl
        {esc + "[<0;0;0M", {"down 0,0 buttons 1"}},
        {esc + "[<0;300;200M", {"down 299,199 buttons 1"}},
        {esc + "[<64;5;5M", {"wheel 4,4 up"}},
        {esc + "[<65;5;5M", {"wheel 4,4 down"}},
        {esc + "[<66;7;3M", {"wheel 6,2 left"}},
        {esc + "[<67;7;3M", {"wheel 6,2 right"}},
        {esc + "[<80;5;5M", {"wheel 4,4 up"}}, // with Ctrl
        {esc + "[<64;5;5m", {}},
        {esc + "[<96;5;5M", {}},  // a wheel report with motion
        {esc + "[<1;5;5M", {}},   // middle button
        {esc + "[<35;5;5M", {}},  // motion without a button
        {esc + "[<128;5;5M", {}}, // extra button
        {esc + "[<0;10M", {}},
        {esc + "[<0;1;1;1M", {}},
        {esc + "[<0;1;1X", {}},
        {x10(0, 9, 4), {"down 9,4 buttons 1"}},
        {x10(2, 0, 0), {"down 0,0 buttons 2"}},
        {x10(32, 3, 3), {"move 3,3 buttons 1"}},
        {x10(0, 1, 1) + x10(3, 2, 2), {"down 1,1 buttons 1", "up 2,2 buttons 0"}},
        {x10(3, 2, 2), {}}, // a release we never saw pressed
        {x10(64, 2, 2), {"wheel 2,2 up"}},
        {x10(65, 2, 2), {"wheel 2,2 down"}},
        {x10(1, 2, 2), {}}, // middle
        {esc + "[M" + "\x01\x01\x01", {}},
    };
    for (const Case& c : cases) {
        now += 1000; // no double clicks here
        EXPECT_EQ(decode(c.bytes), c.expected) << printable(c.bytes);
    }
}

TEST_F(Decoder, DoubleClickIsASecondLeftPressAtTheSameCellInTime) {
    const std::string press = esc + "[<0;10;5M", release = esc + "[<0;10;5m";
    const std::string elsewhere = esc + "[<0;11;5M", right = esc + "[<2;10;5M";
    // The limit is inclusive: a second press exactly doubleClickMs later still pairs, one
    // millisecond more does not.
    const int limit = TInputDecoder::doubleClickMs;
    // afterMs counts from the step before, not from the start of the case. doubleClick is what a
    // left press in these bytes must report.
    struct Step {
        int afterMs;
        std::string bytes;
        bool doubleClick;
    };
    // A completed pair is forgotten, so a third quick press counts as a first one. In the last
    // case the presses fall at 0, 250, 500 and 750: the second pairs with the first, the third
    // starts over, and the fourth is measured from 500. A right press in between breaks the pair
    // as well.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"in time", {{0, press, false}, {limit, press, true}}},
        {"with its release between", {{0, press + release, false}, {limit, press, true}}},
        {"too late", {{0, press, false}, {limit + 1, press, false}}},
        {"another cell", {{0, press, false}, {10, elsewhere, false}}},
        {"a third press starts a new pair",
         {{0, press, false}, {10, press, true}, {10, press, false}, {10, press, true}}},
        {"right button between", {{0, press, false}, {10, right, false}, {10, press, false}}},
        {"each pair timed from its own first press",
         {{0, press, false}, {250, press, true}, {250, press, false}, {250, press, true}}},
    };
    for (const auto& c : cases) {
        // A long pause keeps the last press of one case from pairing with the first press of the
        // next, which uses the same cell.
        now += 10000;
        for (const Step& s : c.steps) {
            now += s.afterMs;
            feed(s.bytes);
            TEvent e;
            // Releases and right presses are read out so that they do not wait for the next step,
            // but only left presses are compared.
            while (decoder.next(e, now))
                if (e.what == evMouseDown && e.mouse.buttons == mbLeftButton) {
                    EXPECT_EQ(bool(e.mouse.doubleClick), s.doubleClick)
                        << c.name << " at +" << s.afterMs;
                }
        }
    }
}

// Starts at 0x20 because glyphs below it stand at control positions and give no key. 0x7F is
// included: its glyph arrives as a UTF-8 character and must give 7F, although the bare byte 7F
// means Backspace. The counter is an int, as a uchar would wrap to 0 and never reach 256.
TEST_F(Decoder, EveryGlyphTypedInUtf8GivesItsByte) {
    for (int b = 0x20; b < 256; b++)
        EXPECT_EQ(decode(cp437ToUtf8(uchar(b))), Events({key(ushort(b))})) << b;
}

// charCode and scanCode are the low and high bytes of keyCode, so setting the code must fill both:
// Alt-X is 2D00, e-acute is 0082 and F10 is 4400.
TEST_F(Decoder, CharScanFollowsKeyCode) {
    feed(esc + "x" + "\xc3\xa9" + esc + "[21~");
    TEvent e;
    // A failed call stops the test here, because the event would hold no key for the checks below.
    ASSERT_TRUE(decoder.next(e, now));
    EXPECT_EQ(e.keyDown.charScan.charCode, 0);
    EXPECT_EQ(e.keyDown.charScan.scanCode, 0x2D);
    ASSERT_TRUE(decoder.next(e, now));
    EXPECT_EQ(e.keyDown.charScan.charCode, 0x82);
    EXPECT_EQ(e.keyDown.charScan.scanCode, 0);
    ASSERT_TRUE(decoder.next(e, now));
    EXPECT_EQ(e.keyDown.charScan.charCode, 0);
    EXPECT_EQ(e.keyDown.charScan.scanCode, 0x44);
}
} // namespace
