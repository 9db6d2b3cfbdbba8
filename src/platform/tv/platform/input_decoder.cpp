#include "tv/platform/input_decoder.h"

#include "tv/cp437.h"

#include <cstring>
#include <vector>

namespace {
constexpr uchar esc = 0x1B;

bool isParameter(uchar b) { return b >= 0x20 && b <= 0x3F; }
bool isFinal(uchar b) { return b >= 0x40 && b <= 0x7E; }

// The numbers of a parameter string such as "1;5"; false unless it holds only digits and ';'.
// An empty number is 0; a huge one stops growing.
bool parseNumbers(const std::string& s, size_t from, std::vector<int>& numbers) {
    // Starting with one 0 means that the list is never empty, so callers may read numbers[0].
    // "1;5" gives 1 and 5, ";5" gives 0 and 5, and an empty string gives a single 0.
    numbers.assign(1, 0);
    for (size_t i = from; i < s.size(); i++) {
        char c = s[i];
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            int& n = numbers.back();
            // The largest value that can result is 99999 * 10 + 9 = 999999, well within an int.
            if (n < 100000)
                n = n * 10 + (c - '0');
        } else {
            return false;
        }
    }
    return true;
}

// The key of ESC [ n ~; 0 for numbers without one.
ushort tildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return kbHome;
    case 2: return kbIns;
    case 3: return kbDel;
    case 4:
    case 8: return kbEnd;
    case 5: return kbPgUp;
    case 6: return kbPgDn;
    case 11: return kbF1;
    case 12: return kbF2;
    case 13: return kbF3;
    case 14: return kbF4;
    case 15: return kbF5;
    case 17: return kbF6;
    case 18: return kbF7;
    case 19: return kbF8;
    case 20: return kbF9;
    case 21: return kbF10;
    default: return 0;
    }
}

// The key of a sequence that ends in a letter (ESC [ A, ESC O P, ESC [ 1;5 D); 0 if none.
ushort letterKey(uchar final) {
    switch (final) {
    case 'A': return kbUp;
    case 'B': return kbDown;
    case 'C': return kbRight;
    case 'D': return kbLeft;
    case 'H': return kbHome;
    case 'F': return kbEnd;
    case 'P': return kbF1;
    case 'Q': return kbF2;
    case 'R': return kbF3;
    case 'S': return kbF4;
    default: return 0;
    }
}

// The code of a key held with Ctrl, Alt or Shift where the framework gives it one of its own;
// Ctrl before Alt before Shift. A movement key with Shift alone stays itself: Shift then
// extends a selection.
ushort modifiedKey(ushort key, ushort state) {
    struct Codes {
        ushort plain, ctrl, alt, shift;
    };
    static const Codes codes[] = {
        {kbLeft, kbCtrlLeft, kbAltLeft, kbLeft},  {kbRight, kbCtrlRight, kbAltRight, kbRight},
        {kbUp, kbCtrlUp, kbAltUp, kbUp},          {kbDown, kbCtrlDown, kbAltDown, kbDown},
        {kbHome, kbCtrlHome, kbAltHome, kbHome},  {kbEnd, kbCtrlEnd, kbAltEnd, kbEnd},
        {kbPgUp, kbCtrlPgUp, kbAltPgUp, kbPgUp},  {kbPgDn, kbCtrlPgDn, kbAltPgDn, kbPgDn},
        {kbIns, kbCtrlIns, kbAltIns, kbShiftIns}, {kbDel, kbCtrlDel, kbAltDel, kbShiftDel},
        {kbTab, kbCtrlTab, kbAltTab, kbShiftTab},
    };
    if (key >= kbF1 && key <= kbF10) {
        ushort offset = ushort(key - kbF1);
        if (state & kbCtrlShift)
            return ushort(kbCtrlF1 + offset);
        if (state & kbAltShift)
            return ushort(kbAltF1 + offset);
        if (state & kbShift)
            return ushort(kbShiftF1 + offset);
        return key;
    }
    for (const Codes& c : codes)
        if (c.plain == key)
            return (state & kbCtrlShift)  ? c.ctrl
                   : (state & kbAltShift) ? c.alt
                   : (state & kbShift)    ? c.shift
                                          : key;
    return key;
}

// The Alt code of a printable ASCII byte, by the key that types it on the PC keyboard (a
// shifted sign takes its key's code, as the BIOS gives it); 0 for none.
ushort altKey(uchar b) {
    if (b == ' ')
        return kbAltSpace;
    static const char shifted[] = "!@#$%^&*()_+{}:\"~|<>?";
    static const char unshifted[] = "1234567890-=[];'`\\,./";
    if (const char* at = std::strchr(shifted, b))
        b = uchar(unshifted[at - shifted]);
    return getAltCode(char(b));
}

// The shift state of an xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
ushort modifierState(int modifier) {
    if (modifier < 2)
        return 0;
    // For example, 6 gives bits 5, which is Shift and Ctrl. Alt and Meta are both reported as Alt.
    int bits = modifier - 1;
    ushort state = 0;
    if (bits & 1)
        state |= kbShift;
    if (bits & (2 | 8))
        state |= kbAltShift;
    if (bits & 4)
        state |= kbCtrlShift;
    return state;
}

// The framework's button of a report's button number; 0 for the middle button and "none".
uchar reportedButton(int code) {
    // Only the low two bits name the button; higher bits carry motion and other flags. 34 is 32 +
    // 2, motion with the right button held.
    switch (code & 3) {
    case 0: return mbLeftButton;
    case 2: return mbRightButton;
    default: return 0;
    }
}
} // namespace

void TInputDecoder::feed(const char* bytes, size_t n, int64_t nowMs) {
    if (n == 0)
        return;
    now = nowMs;
    // Checked before the new bytes are decoded, so that an Esc pressed earlier is not joined with
    // a '[' typed later.
    if (state != State::ground && nowMs - lastByteMs >= escapeDelayMs)
        expire();
    for (size_t i = 0; i < n; i++)
        put(uchar(bytes[i]));
    lastByteMs = nowMs;
}

bool TInputDecoder::next(TEvent& event, int64_t nowMs) {
    // Queued events go out before an overdue sequence is given up. expire may add no event at all,
    // so the queue is tested again below.
    if (ready.empty() && state != State::ground && nowMs - lastByteMs >= escapeDelayMs) {
        now = nowMs;
        expire();
    }
    if (ready.empty()) {
        event = TEvent();
        return false;
    }
    event = ready.front();
    ready.pop_front();
    return true;
}

int TInputDecoder::timeoutMs(int64_t nowMs) const {
    if (!ready.empty())
        return 0;
    if (state == State::ground)
        return -1;
    // Held between 0 and escapeDelayMs, so a clock that was set back cannot lengthen the wait.
    int64_t left = lastByteMs + escapeDelayMs - nowMs;
    return left < 0 ? 0 : left > escapeDelayMs ? escapeDelayMs : int(left);
}

void TInputDecoder::put(uchar b) {
    switch (state) {
    case State::ground: putGround(b); break;
    case State::escape: putEscape(b); break;
    case State::escapeEscape: putEscapeEscape(b); break;
    case State::csi:
    case State::ss3: putSequence(b); break;
    case State::x10Mouse: putX10(b); break;
    case State::utf8: putUtf8(b); break;
    case State::discard:
        if (isFinal(b)) {
            state = State::ground;
        } else if (!isParameter(b)) {
            state = State::ground;
            putGround(b);
        }
        break;
    }
}

void TInputDecoder::putGround(uchar b) {
    altHeld = false;
    if (b == esc) {
        state = State::escape;
    } else if (b == 0x09) {
        key(kbTab);
    } else if (b == 0x0D || b == 0x0A) {
        key(kbEnter);
    } else if (b == 0x08 || b == 0x7F) {
        // Where Backspace sends DEL, the other byte is Ctrl-Backspace.
        const bool ctrl = b == 0x08 && backspace == 0x7F;
        key(ctrl ? kbCtrlBack : kbBack, ctrl ? kbCtrlShift : 0);
    } else if (b >= 0x01 && b <= 0x1A) {
        key(b, kbCtrlShift);
    } else if (b >= 0x20 && b < 0x7F) {
        key(b);
    } else if (utf8Length(b) > 1) {
        state = State::utf8;
        utf8.assign(1, char(b));
    }
    // Other bytes (NUL, Ctrl-\ to Ctrl-_, stray UTF-8) are no key of the framework.
}

// Whatever key follows an Escape in time is that key with Alt; only a lone Escape is Esc.
void TInputDecoder::putEscape(uchar b) {
    state = State::ground;
    if (b == '[' || b == 'O') {
        startSequence(b, false);
    } else if (b == esc) {
        state = State::escapeEscape;
    } else if (b == 0x09) {
        key(kbAltTab, kbAltShift);
    } else if (b == 0x0D || b == 0x0A) {
        key(kbAltEnter, kbAltShift);
    } else if (b == 0x08 || b == 0x7F) {
        key(kbAltBack, kbAltShift);
    } else if (b >= 0x20 && b < 0x7F) {
        key(altKey(b), kbAltShift);
    } else if (utf8Length(b) > 1) {
        // A character beyond ASCII has no Alt code: it is collected and dropped.
        state = State::utf8;
        utf8.assign(1, char(b));
        altHeld = true;
    }
    // Alt with Ctrl and a letter, and Alt with a byte that is no key, are no key either.
}

// A second Escape is the Esc key, unless a sequence follows that Alt then modifies.
void TInputDecoder::putEscapeEscape(uchar b) {
    if (b == '[' || b == 'O') {
        startSequence(b, true);
    } else {
        key(kbEsc);
        state = State::escape;
        putEscape(b);
    }
}

void TInputDecoder::startSequence(uchar b, bool alt) {
    state = b == '[' ? State::csi : State::ss3;
    sequence.clear();
    altHeld = alt;
}

void TInputDecoder::putSequence(uchar b) {
    if (state == State::csi && sequence.empty() && b == 'M') {
        state = State::x10Mouse;
        return;
    }
    // The Linux console's F1 to F5 are ESC [ [ A to ESC [ [ E.
    if (state == State::csi && sequence.empty() && b == '[') {
        sequence += char(b);
        return;
    }
    // rxvt ends Shift with a key's number in '$' (ESC [ 2 $ is Shift-Ins).
    if (state == State::csi && b == '$' && !sequence.empty() &&
        sequence.find_first_not_of("0123456789") == std::string::npos) {
        dispatchSequence(b);
        state = State::ground;
        return;
    }
    if (isParameter(b)) {
        if (sequence.size() >= maxSequence)
            state = State::discard;
        else
            sequence += char(b);
    } else if (isFinal(b)) {
        dispatchSequence(b);
        state = State::ground;
    } else {
        expire();
        put(b);
    }
}

void TInputDecoder::putX10(uchar b) {
    sequence += char(b);
    if (sequence.size() < 3)
        return;
    state = State::ground;
    // Each byte is offset by 32, and coordinates count from 1, hence 33. Bytes 32, 43 and 38 are a
    // left press at (10,5). The casts keep bytes above 127 from turning negative.
    int code = uchar(sequence[0]) - 32;
    int x = uchar(sequence[1]) - 33, y = uchar(sequence[2]) - 33;
    if (code < 0)
        return;
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    if ((code & (32 | 64 | 128)) == 64) {
        wheel(x, y, code);
        return;
    }
    if ((code & 64) != 0)
        return;
    uchar button = reportedButton(code);
    if (code & 32) {
        if (button != 0)
            mouse(evMouseMove, x, y, button);
    } else if ((code & 3) == 3) {
        // The report does not say which button went up; answer only a press we passed on.
        if (x10Pressed)
            mouse(evMouseUp, x, y, 0);
        x10Pressed = false;
    } else if (button != 0) {
        x10Pressed = true;
        mouse(evMouseDown, x, y, button);
    }
}

void TInputDecoder::putUtf8(uchar b) {
    if ((b & 0xC0) != 0x80) {
        state = State::ground;
        altHeld = false;
        putGround(b);
        return;
    }
    utf8 += char(b);
    if (int(utf8.size()) < utf8Length(uchar(utf8[0])))
        return;
    state = State::ground;
    // Overlong forms, surrogates and code points past U+10FFFF are no characters.
    size_t at = 0;
    char32_t u;
    const uchar c = nextUtf8(utf8, at, u) ? unicodeToCp437(u) : 0;
    if (c != 0 && !altHeld)
        key(c);
    altHeld = false;
}

void TInputDecoder::expire() {
    bool alt = altHeld;
    altHeld = false;
    switch (state) {
    case State::escape: key(kbEsc); break;
    case State::escapeEscape:
        key(kbEsc);
        key(kbEsc);
        break;
    case State::csi:
    case State::ss3:
        // ESC [ or ESC O that went no further was Alt with the letter.
        if (sequence.empty()) {
            if (alt)
                key(kbEsc);
            key(state == State::csi ? kbAltLeftBracket : kbAltO, kbAltShift);
        }
        break;
    default: break;
    }
    state = State::ground;
}

void TInputDecoder::dispatchSequence(uchar final) {
    bool ss3 = state == State::ss3;
    if (!ss3 && !sequence.empty() && sequence[0] == '<') {
        if (final == 'M' || final == 'm')
            dispatchSgrMouse(final);
        return;
    }
    if (!ss3 && sequence == "[") {
        if (final >= 'A' && final <= 'E')
            key(ushort(kbF1 + ((final - 'A') << 8)));
        return;
    }
    std::vector<int> numbers;
    if (!parseNumbers(sequence, 0, numbers))
        return;
    ushort shiftState = 0;
    ushort base = 0;
    if (final == 'Z' && !ss3) {
        base = kbTab;
        shiftState = kbShift;
    } else if (!ss3 && (final == '~' || final == '$' || final == '^' || final == '@')) {
        base = tildeKey(numbers[0]);
        // rxvt's finals: '$' Shift, '^' Ctrl, '@' both.
        shiftState = final == '$'   ? kbShift
                     : final == '^' ? kbCtrlShift
                     : final == '@' ? ushort(kbShift | kbCtrlShift)
                                    : 0;
    } else if (final >= 'a' && final <= 'd' && sequence.empty()) {
        // rxvt's arrows with Shift (ESC [ a) or with Ctrl (ESC O a)
        base = letterKey(uchar(final - 'a' + 'A'));
        shiftState = ss3 ? kbCtrlShift : kbShift;
    } else if (final != '~') {
        base = letterKey(final);
    }
    if (base == 0)
        return;
    // xterm puts the modifier second (ESC [ 1 ; 5 D); its old SS3 form alone (ESC O 5 D).
    if (numbers.size() >= 2)
        shiftState |= modifierState(numbers[1]);
    else if (ss3 && !sequence.empty())
        shiftState |= modifierState(numbers[0]);
    if (altHeld)
        shiftState |= kbAltShift;
    key(modifiedKey(base, shiftState), shiftState);
}

void TInputDecoder::dispatchSgrMouse(uchar final) {
    std::vector<int> numbers;
    // Parsing starts at 1 to skip the '<'. "<0;11;6" with final 'M' is a left press at (10,5).
    if (!parseNumbers(sequence, 1, numbers) || numbers.size() != 3)
        return;
    int code = numbers[0];
    int x = numbers[1] > 0 ? numbers[1] - 1 : 0;
    int y = numbers[2] > 0 ? numbers[2] - 1 : 0;
    if ((code & (32 | 64 | 128)) == 64) {
        if (final == 'M')
            wheel(x, y, code);
        return;
    }
    uchar button = reportedButton(code);
    // Extra buttons, the middle button, and motion without a button are not used.
    if ((code & (64 | 128)) != 0 || button == 0)
        return;
    if (code & 32) {
        if (final == 'M')
            mouse(evMouseMove, x, y, button);
    } else if (final == 'M') {
        mouse(evMouseDown, x, y, button);
    } else {
        // Unlike the three-byte report, this one names the released button, so the filter above
        // already removed the middle one and x10Pressed is not needed.
        mouse(evMouseUp, x, y, 0);
    }
}

void TInputDecoder::key(ushort keyCode, ushort shiftState) {
    TEvent event;
    event.what = evKeyDown;
    KeyDownEvent k{};
    k.keyCode = keyCode;
    k.controlKeyState = shiftState;
    event.keyDown = k;
    ready.push_back(event);
}

// Buttons are those held after the event, as the framework has them: none on a release.
void TInputDecoder::mouse(ushort what, int x, int y, uchar buttons) {
    bool doubleClick = false;
    if (what == evMouseDown) {
        TPoint where{x, y};
        if (buttons == mbLeftButton) {
            // Compared with the previous left press before that is overwritten. Three quick
            // presses on one cell are single, double and single.
            doubleClick =
                haveLeftPress && where == lastLeftWhere && now - lastLeftMs <= doubleClickMs;
            // A third press starts a new pair.
            haveLeftPress = !doubleClick;
            lastLeftWhere = where;
            lastLeftMs = now;
        } else {
            // A press of another button in between breaks the pair.
            haveLeftPress = false;
        }
    }
    TEvent event;
    event.what = what;
    event.mouse = MouseEventType{TPoint{x, y}, buttons, doubleClick, 0};
    ready.push_back(event);
}

// Reports 64 to 67: a notch up, down, left or right.
void TInputDecoder::wheel(int x, int y, int code) {
    static const uchar directions[] = {mwUp, mwDown, mwLeft, mwRight};
    TEvent event;
    event.what = evMouseWheel;
    // The mask ignores modifier bits, so 68, which is 64 + 4, is still a notch up.
    event.mouse = MouseEventType{TPoint{x, y}, 0, False, directions[code & 3]};
    ready.push_back(event);
}
