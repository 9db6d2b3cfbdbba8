/*
 * Waits for terminal bytes and signals in one poll, and turns them into one event per call. Bytes
 * go through readInput into the decoder, which getEvent asks for an event before it polls. Signal
 * handlers only set flags and write to the self-pipe; getEvent acts on the flags, a stop request
 * first.
 */
#include "driver.h"
#include "signals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void drainWake() {
    char drain[64];
    // The pipe is non-blocking, so the read fails once it is empty and ends the loop. The bytes
    // carry nothing; the flags say what happened.
    while (read(signals::wakeFd(), drain, sizeof drain) > 0) {
    }
}
} // namespace

int TTerminfoTerminal::stopRequest() const {
    return signals::stopSignal != 0 ? int(signals::stopSignal) : hangup;
}

void TTerminfoTerminal::getEvent(TEvent& event, int timeoutMs) {
    event = TEvent();
    if (!active)
        return;
    int64_t start = nowMs();
    bool polled = false;
    for (;;) {
        if (stopRequest() != 0)
            return;
        if (signals::suspendAsked) {
            signals::suspendAsked = 0;
            suspend();
            return;
        }
        if (signals::continued) {
            // Stopped by another signal: the terminal may have been used meanwhile.
            resume();
            return;
        }
        if (signals::resized) {
            signals::resized = 0;
            // A changed size has blanked the wanted cells for the program to fill; an unchanged
            // one is repainted from them at once.
            if (!takeWindowSize())
                redrawAll();
            return;
        }
        int64_t now = nowMs();
        if (decoder.next(event, now))
            return;
        // Counted from the start, so wake-ups don't lengthen the wait: start 1000, timeout 50, now
        // 1020 leaves 30. With timeout 0, polled still grants one look at the input.
        int64_t left = timeoutMs < 0 ? -1 : std::max<int64_t>(0, start + timeoutMs - now);
        if (polled && left == 0)
            return;
        int escapeWait = decoder.timeoutMs(now);
        // The shorter limit wins, -1 meaning none: escapeWait 50 with left 200 or -1 gives 50.
        int wait = escapeWait < 0 ? int(left)
                   : left < 0     ? escapeWait
                                  : std::min(escapeWait, int(left));
        pollfd fds[2] = {{inFd, POLLIN, 0}, {signals::wakeFd(), POLLIN, 0}};
        int ready = poll(fds, 2, wait);
        polled = true;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            hangup = SIGHUP;
            return;
        }
        if (fds[1].revents & POLLIN)
            drainWake();
        // Input is tested before hangup, so bytes that arrived ahead of it are still read.
        if (fds[0].revents & POLLIN)
            readInput();
        else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            hangup = SIGHUP;
    }
}

// Input waits in the terminal meanwhile; a stop request ends the pause.
void TTerminfoTerminal::delay(int ms) {
    int64_t end = nowMs() + ms;
    for (;;) {
        int64_t left = end - nowMs();
        if (stopRequest() != 0 || left <= 0)
            return;
        pollfd fd{signals::wakeFd(), POLLIN, 0};
        if (poll(&fd, 1, int(left)) > 0)
            drainWake();
    }
}

// A terminal that has gone away asks the program to stop, as its SIGHUP would.
void TTerminfoTerminal::readInput() {
    char buffer[4096];
    ssize_t n = read(inFd, buffer, sizeof buffer);
    if (n > 0)
        decoder.feed(buffer, size_t(n), nowMs());
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        hangup = SIGHUP;
}
