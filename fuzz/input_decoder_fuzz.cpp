// Terminal input: random bytes arriving at random moments.
#include "tv/platform/input_decoder.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isButton(uchar buttons) { return buttons == mbLeftButton || buttons == mbRightButton; }

bool isDirection(uchar wheel) {
    return wheel == mwUp || wheel == mwDown || wheel == mwLeft || wheel == mwRight;
}

// A mouse event as the framework has it: the buttons held after it (none after a release),
// a double click only on a left press, a wheel direction only on a wheel notch.
bool isMouseEvent(const TEvent& e) {
    const MouseEventType& m = e.mouse;
    if (m.where.x < 0 || m.where.y < 0)
        return false;
    if (m.doubleClick && !(e.what == evMouseDown && m.buttons == mbLeftButton))
        return false;
    switch (e.what) {
    case evMouseDown:
    case evMouseMove: return isButton(m.buttons) && m.wheel == 0;
    case evMouseUp: return m.buttons == 0 && m.wheel == 0;
    case evMouseWheel: return m.buttons == 0 && isDirection(m.wheel);
    default: return false;
    }
}

// Takes what is ready; every event is one the framework knows, and no byte gives more than one.
void drain(TInputDecoder& decoder, int64_t now, size_t& events) {
    TEvent e;
    while (decoder.next(e, now)) {
        events++;
        if (e.what == evKeyDown) {
            const KeyDownEvent& k = e.keyDown;
            check(k.keyCode != 0);
            // No Alt key passes for a typed character, and a typed character holds no Alt.
            if (k.controlKeyState & kbAltShift)
                check(k.charScan.charCode == 0);
            if (k.charScan.scanCode == 0 && k.charScan.charCode >= ' ')
                check(k.controlKeyState == 0);
        } else
            check(isMouseEvent(e));
    }
    check(e.what == evNothing);
}
} // namespace

// An odd length stands for a terminal whose Backspace sends ^H. Each chunk is a control byte (high
// nibble: time step; bit 3: take events now; low bits: length) and up to eight bytes of input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TInputDecoder decoder;
    decoder.setBackspace(size % 2 != 0 ? 0x08 : 0x7F);
    int64_t now = 0;
    size_t fed = 0, events = 0;
    size_t i = 0;
    while (i < size) {
        uint8_t control = data[i++];
        now += (control >> 4) * 7;
        size_t n = (control & 7) + 1;
        if (n > size - i)
            n = size - i;
        decoder.feed(reinterpret_cast<const char*>(data + i), n, now);
        i += n;
        fed += n;
        int wait = decoder.timeoutMs(now);
        check(wait >= -1 && wait <= TInputDecoder::escapeDelayMs);
        if (control & 8)
            drain(decoder, now, events);
    }
    now += TInputDecoder::escapeDelayMs;
    drain(decoder, now, events);
    check(decoder.timeoutMs(now) == -1);
    check(events <= fed);
    return 0;
}
