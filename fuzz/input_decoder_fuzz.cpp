// Terminal input: random bytes arriving at random moments.
#include "tv/platform/input_decoder.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}

// Takes what is ready; every event is one the framework knows, and no byte gives more than one.
void drain(TInputDecoder& decoder, int64_t now, size_t& events) {
    TEvent e;
    while (decoder.next(e, now)) {
        events++;
        if (e.what == evKeyDown) {
            check(e.keyDown.keyCode != 0);
        } else {
            check(e.what == evMouseDown || e.what == evMouseUp || e.what == evMouseMove);
            check(e.mouse.where.x >= 0 && e.mouse.where.y >= 0);
            check(e.mouse.buttons == 0 || e.mouse.buttons == mbLeftButton ||
                  e.mouse.buttons == mbRightButton);
        }
    }
    check(e.what == evNothing);
}
} // namespace

// Each chunk is a control byte (high nibble: time step; bit 3: take events now; low bits:
// length) and up to eight bytes of input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TInputDecoder decoder;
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
