// Turns the bytes a terminal sends into key and mouse events; no I/O of its own.
#pragma once

#include "tv/events.h"

#include <cstdint>
#include <deque>
#include <string>

class TInputDecoder {
public:
    // How long an Escape may wait for the rest of a sequence before it counts as the Esc key.
    static constexpr int escapeDelayMs = 50;
    // A second left press at the same cell within this time is a double click.
    static constexpr int doubleClickMs = 300;
    // A sequence longer than this is garbage and dropped.
    static constexpr size_t maxSequence = 64;

    // The byte the terminal's Backspace key sends (its erase character, DEL or ^H). Where it
    // is DEL, a ^H comes from Ctrl-Backspace.
    void setBackspace(uchar byte) { backspace = byte; }
    // Takes bytes that arrived at nowMs (milliseconds on any steady clock).
    void feed(const char* bytes, size_t n, int64_t nowMs);
    // The next decoded event; false (and evNothing) when there is none yet.
    bool next(TEvent& event, int64_t nowMs);
    // How long the caller may wait for more bytes before next() must be asked again:
    // 0 when an event is ready, -1 when nothing waits for a deadline.
    int timeoutMs(int64_t nowMs) const;

private:
    // escapeEscape: two Escapes, which may be an Alt prefix on a sequence (rxvt's Alt-Up).
    enum class State { ground, escape, escapeEscape, csi, ss3, x10Mouse, utf8, discard };

    void put(uchar b);
    void putGround(uchar b);
    void putEscape(uchar b);
    void putEscapeEscape(uchar b);
    void startSequence(uchar b, bool alt);
    void putSequence(uchar b);
    void putX10(uchar b);
    void putUtf8(uchar b);
    // Ends an unfinished sequence whose deadline passed.
    void expire();
    void dispatchSequence(uchar final);
    void dispatchSgrMouse(uchar final);
    void key(ushort keyCode, ushort shiftState = 0);
    void mouse(ushort what, int x, int y, uchar buttons);
    void wheel(int x, int y, int code);

    State state = State::ground;
    std::string sequence; // after ESC [ or ESC O; the X10 report's bytes
    std::string utf8;     // the UTF-8 sequence being collected
    // The sequence or character being collected came after an Escape: Alt is held.
    bool altHeld = false;
    uchar backspace = 0x7F;
    int64_t lastByteMs = 0;
    int64_t now = 0;

    std::deque<TEvent> ready;

    // The double-click detector
    bool haveLeftPress = false;
    TPoint lastLeftWhere;
    int64_t lastLeftMs = 0;
    bool x10Pressed = false;
};
