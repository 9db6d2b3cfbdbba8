/*
 * Runs the terminal through wide-character curses for output and reads its input directly. Cells
 * go from putCells into the curses window and reach the screen at flush; input bytes go through
 * the decoder and come out of getEvent. Signal handlers set flags and write to a pipe that
 * getEvent polls beside the input. The flags, the pipe and the saved modes are globals, so one
 * terminal can be open at a time. Restoring happens once, whether by a direct call, at exit or
 * from the destructor.
 */
#include "tv/platform/curses_terminal.h"

#include "tv/cp437.h"
#include "tv/platform/input_decoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include <wchar.h>

namespace {
// The xterm mouse modes for button presses, for motion with a button held and for SGR coordinates;
// mouseOff ends them in reverse order.
const char mouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char mouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Raw mode keeps the keyboard from sending SIGINT or SIGQUIT, but another process may.
const int stopSignals[] = {SIGHUP, SIGTERM, SIGINT};
const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
// The order matters only in that previous keeps each replaced handler at the same index.
const int handledSignals[] = {SIGHUP,  SIGTERM, SIGINT, SIGWINCH, SIGSEGV,
                              SIGABRT, SIGBUS,  SIGFPE, SIGILL,   SIGQUIT};
constexpr int handledCount = sizeof handledSignals / sizeof handledSignals[0];

// What the signal handlers may touch: flags, the self-pipe, and what a crash writes back.
volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t resized = 0;
int wakeRead = -1, wakeWrite = -1;
int crashFd = -1;
struct termios shellModes;
// Composed in advance by start, because a signal handler may not call snprintf or look up
// capabilities.
char crashReset[512];
size_t crashResetLength = 0;

void wake() {
    // The handler may run between a failed call and the test of its errno, so the value is put
    // back. A full pipe loses this byte harmlessly: the unread ones already wake the poll.
    int saved = errno;
    ssize_t written = write(wakeWrite, "!", 1);
    (void)written;
    errno = saved;
}

void onStop(int signal) {
    stopSignal = signal;
    wake();
}

void onResize(int) {
    resized = 1;
    wake();
}

// Gives the terminal back, then lets the default action (a core dump) take its course.
void onFatal(int signal) {
    if (crashFd >= 0) {
        ssize_t written = write(crashFd, crashReset, crashResetLength);
        (void)written;
        tcsetattr(crashFd, TCSADRAIN, &shellModes);
    }
    // SA_RESETHAND has already put the default action back. The signal is blocked while this
    // handler runs, so the raised one takes effect when it returns.
    raise(signal);
}

// Without colours the backgrounds become video attributes: the light surfaces (dialogs,
// menus, lists) are reversed, the blue fields underlined, and green, the highlight on those
// surfaces (selections, buttons, the menu bar), stands out in plain video.
attr_t monochromeAttr(int fg, int bg) {
    // Attribute 0x1E has foreground 14 and background 1 and becomes bold and underlined; 0x70
    // becomes plain reverse.
    attr_t a = fg == 8 ? A_DIM : (fg > 8 ? A_BOLD : A_NORMAL);
    switch (bg & 7) {
    case 1: return a | A_UNDERLINE;
    case 3:
    case 7: return a | A_REVERSE;
    default: return a;
    }
}

int64_t nowMs() {
    using namespace std::chrono;
    // The steady clock keeps timeouts right when the system's time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The terminal's control string of a capability, or "" when it has none.
const char* capability(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? "" : s;
}

// The curses colour of a framework colour number (blue 1, green 2, cyan 3, red 4 ...).
short cursesColour(int c) {
    static const short base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // The table swaps the numbering and bit 3 keeps the bright half: colour 9 is COLOR_BLUE (4) +
    // 8 = 12.
    return short(base[c & 7] + (c & 8));
}

class TCursesTerminal : public TTerminal {
public:
    static std::unique_ptr<TTerminal> open(std::string& error);
    ~TCursesTerminal() override;

    TPoint size() const override { return {getmaxx(stdscr), getmaxy(stdscr)}; }
    void putCells(int x, int y, const TCell* cells, int count) override;
    void setCursor(TPoint where, bool visible) override;
    void flush() override;
    void getEvent(TEvent& event, int timeoutMs) override;
    // A caught signal goes before a lost terminal. Neither is cleared while the terminal is open,
    // so the request stands.
    int stopRequest() const override { return stopSignal != 0 ? int(stopSignal) : hangup; }
    void restore() override;

private:
    TCursesTerminal() = default;
    bool start(std::string& error);
    void setUpColours();
    void setUpGlyphs();
    void installSignals();
    void readInput();
    void takeWindowSize();
    void writeRaw(const char* s, size_t n) const;

    FILE* ownTty = nullptr; // /dev/tty when standard input and output are no terminal
    int inFd = -1, outFd = -1;
    SCREEN* screen = nullptr;
    bool active = false;
    int hangup = 0;
    TInputDecoder decoder;
    wchar_t glyph[256] = {};
    attr_t attrOf[256] = {};
    short pairOf[256] = {};
    std::vector<cchar_t> row;
    TPoint cursorWhere;
    bool cursorWanted = false;
    bool cursorShown = false;
    struct sigaction previous[handledCount];
};

TCursesTerminal* live = nullptr;

void restoreAtExit() {
    if (live != nullptr)
        live->restore();
}

std::unique_ptr<TTerminal> TCursesTerminal::open(std::string& error) {
    if (live != nullptr) {
        error = "the terminal is already in use";
        return nullptr;
    }
    std::unique_ptr<TCursesTerminal> t(new TCursesTerminal());
    // A failed start destroys the object on return, and the destructor releases what had been
    // opened.
    if (!t->start(error))
        return nullptr;
    return t;
}

bool TCursesTerminal::start(std::string& error) {
    // Only the character type: numbers and sorting stay as the program expects them.
    std::setlocale(LC_CTYPE, "");
    FILE* in = stdin;
    FILE* out = stdout;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        // After a successful fdopen the stream owns the descriptor; after a failed one it must be
        // closed here.
        if (fd < 0 || (ownTty = fdopen(fd, "r+")) == nullptr) {
            if (fd >= 0)
                close(fd);
            error = "no terminal: standard input and output are not a terminal and /dev/tty "
                    "cannot be opened (" +
                    std::string(std::strerror(errno)) + ")";
            return false;
        }
        in = out = ownTty;
    }
    inFd = fileno(in);
    outFd = fileno(out);
    // Must come before newterm, which changes the modes that a crash has to give back.
    if (tcgetattr(outFd, &shellModes) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    screen = newterm(nullptr, out, in);
    const char* term = std::getenv("TERM");
    std::string termName = term != nullptr ? term : "(unset)";
    if (screen == nullptr) {
        error = "cannot use the terminal of type " + termName;
        return false;
    }
    if (*capability("cup") == 0) {
        // restore does nothing until active is set, so the failures after newterm end curses
        // themselves.
        endwin();
        error = "the terminal of type " + termName + " cannot place the cursor";
        return false;
    }
    int fds[2];
    // Non-blocking at both ends: a handler cannot hang on a full pipe, and the draining loop in
    // getEvent ends when the pipe is empty.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        endwin();
        error = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
        return false;
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];

    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // the decoder reads the bytes itself
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1); // curses would cut a refresh short whenever a key waits unread
    leaveok(stdscr, TRUE);
    curs_set(0);
    setUpColours();
    setUpGlyphs();
    // Until curses has been suspended once it flushes at every cursor move; after one round
    // a refresh goes out in one write.
    endwin();
    doupdate();

    std::snprintf(crashReset, sizeof crashReset, "%s%s%s%s", mouseOff, capability("sgr0"),
                  capability("cnorm"), capability("rmcup"));
    // Measured from the buffer, since snprintf's own result counts the characters it had to cut
    // off as well.
    crashResetLength = std::strlen(crashReset);
    crashFd = outFd;
    // The flags are cleared and the crash data is ready before the handlers go in; a signal
    // arriving right after that is neither lost nor met half prepared.
    stopSignal = 0;
    resized = 0;
    live = this;
    active = true;
    installSignals();
    static bool atExitRegistered = false;
    if (!atExitRegistered)
        atExitRegistered = std::atexit(restoreAtExit) == 0;
    writeRaw(mouseOn, sizeof mouseOn - 1);
    return true;
}

TCursesTerminal::~TCursesTerminal() {
    // First, while the screen and the descriptor still exist; it also removes the handlers that
    // write to the pipe closed below.
    restore();
    if (screen != nullptr)
        delscreen(screen);
    if (ownTty != nullptr)
        fclose(ownTty);
    if (wakeRead >= 0) {
        close(wakeRead);
        close(wakeWrite);
        wakeRead = wakeWrite = -1;
    }
    if (live == this)
        live = nullptr;
}

void TCursesTerminal::setUpColours() {
    int colours = 0;
    if (has_colors() && start_color() == OK) {
        // Every foreground needs a pair with every background: 16 * 16 = 256 or 8 * 8 = 64.
        if (COLORS >= 16 && COLOR_PAIRS >= 256)
            colours = 16;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64)
            colours = 8;
    }
    // Pair 0 is the terminal's own default: use it only when the pairs are too few, and then
    // for light gray on black (fg ^ 7 turns 7 into 0).
    int firstPair = COLOR_PAIRS > colours * colours ? 1 : 0;
    for (int a = 0; a < 256; a++) {
        int fg = a & 0x0F, bg = a >> 4;
        if (colours == 0) {
            attrOf[a] = monochromeAttr(fg, bg);
            pairOf[a] = 0;
            continue;
        }
        if (colours == 8) {
            // With eight colours a bright foreground turns into bold, and a bright background
            // falls back to its dark one.
            attrOf[a] = fg >= 8 ? A_BOLD : A_NORMAL;
            fg &= 7;
            bg &= 7;
        }
        // With 16 colours and firstPair 1, attribute 0x1E gives 1 + 1 * 16 + (14 ^ 7) = 26. With
        // firstPair 0, attribute 0x07 gives pair 0, which is not initialised.
        pairOf[a] = short(firstPair + bg * colours + (fg ^ 7));
        if (pairOf[a] != 0)
            init_pair(pairOf[a], cursesColour(fg), cursesColour(bg));
    }
}

void TCursesTerminal::setUpGlyphs() {
    // Both this and wcwidth depend on the locale's character type, so start calls setlocale first.
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int c = 0; c < 256; c++) {
        wchar_t u = wchar_t(cp437ToUnicode(uchar(c)));
        // A glyph the locale would draw two columns wide (or not at all) breaks the grid.
        glyph[c] = utf8 && wcwidth(u) == 1 ? u : wchar_t(cp437ToAscii(uchar(c)));
    }
}

void TCursesTerminal::installSignals() {
    for (int i = 0; i < handledCount; i++) {
        int s = handledSignals[i];
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        sigemptyset(&action.sa_mask);
        if (std::find(std::begin(fatalSignals), std::end(fatalSignals), s) !=
            std::end(fatalSignals)) {
            action.sa_handler = onFatal;
            action.sa_flags = SA_RESETHAND;
        } else {
            bool stop = std::find(std::begin(stopSignals), std::end(stopSignals), s) !=
                        std::end(stopSignals);
            action.sa_handler = stop ? onStop : onResize;
            // SA_RESTART resumes interrupted reads and writes, but poll still returns EINTR, which
            // getEvent handles.
            action.sa_flags = SA_RESTART;
        }
        sigaction(s, &action, &previous[i]);
    }
}

void TCursesTerminal::restore() {
    if (!active)
        return;
    active = false;
    writeRaw(mouseOff, sizeof mouseOff - 1);
    curs_set(1);
    endwin();
    // The handlers stay until the terminal is back in order, so a crash during the steps above
    // still resets it.
    for (int i = 0; i < handledCount; i++)
        sigaction(handledSignals[i], &previous[i], nullptr);
    crashFd = -1;
}

void TCursesTerminal::writeRaw(const char* s, size_t n) const {
    while (n > 0) {
        ssize_t w = write(outFd, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        // Any other failure drops the rest; the caller is not told.
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

void TCursesTerminal::putCells(int x, int y, const TCell* cells, int count) {
    if (!active || y < 0 || y >= getmaxy(stdscr))
        return;
    // With x = -3 and 10 cells on 80 columns, from is 3 and to is 10, so cells 3 to 9 land in
    // columns 0 to 6.
    int from = std::max(0, -x);
    int to = std::min(count, getmaxx(stdscr) - x);
    if (to <= from)
        return;
    row.resize(size_t(to - from));
    for (int i = from; i < to; i++) {
        wchar_t text[2] = {glyph[cells[i].ch], L'\0'};
        setcchar(&row[size_t(i - from)], text, attrOf[cells[i].attr], pairOf[cells[i].attr],
                 nullptr);
    }
    // This call neither moves the cursor nor wraps, so a row can be filled to its last column.
    mvwadd_wchnstr(stdscr, y, x + from, row.data(), to - from);
}

void TCursesTerminal::setCursor(TPoint where, bool visible) {
    // Only remembered here; flush places the cursor and hides one that lies outside the screen.
    cursorWhere = where;
    cursorWanted = visible;
}

void TCursesTerminal::flush() {
    if (!active)
        return;
    bool show = cursorWanted && cursorWhere.x >= 0 && cursorWhere.y >= 0 &&
                cursorWhere.x < getmaxx(stdscr) && cursorWhere.y < getmaxy(stdscr);
    // With leaveok off, the refresh leaves the terminal's cursor where wmove put it; a hidden
    // cursor may stay anywhere.
    leaveok(stdscr, show ? FALSE : TRUE);
    if (show)
        wmove(stdscr, cursorWhere.y, cursorWhere.x);
    if (show != cursorShown) {
        curs_set(show ? 1 : 0);
        cursorShown = show;
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void TCursesTerminal::getEvent(TEvent& event, int timeoutMs) {
    // The event stays empty when the wait ends by timeout, stop request or resize.
    event = TEvent();
    if (!active)
        return;
    int64_t start = nowMs();
    bool polled = false;
    for (;;) {
        if (stopRequest() != 0)
            return;
        if (resized) {
            // Cleared before the size is read, so a resize that arrives meanwhile sets it again
            // and is handled by the next call.
            resized = 0;
            takeWindowSize();
            return;
        }
        int64_t now = nowMs();
        // Events already decoded come before any waiting, as one read may have brought several.
        if (decoder.next(event, now))
            return;
        // With a timeout of 50 begun at 1000, 20 remain at 1030; -1 means no limit.
        int64_t left = timeoutMs < 0 ? -1 : std::max<int64_t>(0, start + timeoutMs - now);
        // The input is polled at least once, even with a timeout of 0.
        if (polled && left == 0)
            return;
        int escapeWait = decoder.timeoutMs(now);
        // The shorter wait wins: with 25 for the decoder and 100 left, poll returns after 25 and
        // the decoder is asked again.
        int wait = escapeWait < 0 ? int(left)
                   : left < 0     ? escapeWait
                                  : std::min(escapeWait, int(left));
        pollfd fds[2] = {{inFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        int ready = poll(fds, 2, wait);
        polled = true;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            hangup = SIGHUP;
            return;
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Emptied completely, or the next poll would return at once for signals already
            // noticed.
            while (read(wakeRead, drain, sizeof drain) > 0) {
            }
        }
        // Waiting input is read before a hangup counts, so the last bytes of a closing terminal
        // still reach the decoder.
        if (fds[0].revents & POLLIN)
            readInput();
        else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            hangup = SIGHUP;
    }
}

// A terminal that has gone away asks the program to stop, as its SIGHUP would.
void TCursesTerminal::readInput() {
    char buffer[4096];
    ssize_t n = read(inFd, buffer, sizeof buffer);
    // No bytes means the end of the input. After EINTR or EAGAIN nothing is lost: getEvent simply
    // polls again.
    if (n > 0)
        decoder.feed(buffer, size_t(n), nowMs());
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        hangup = SIGHUP;
}

void TCursesTerminal::takeWindowSize() {
    winsize ws;
    // A size of zero, which some terminals report, leaves the old one in place.
    if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    // What the terminal shows after a resize is anyone's guess: draw it all anew.
    clearok(curscr, TRUE);
}
} // namespace

std::unique_ptr<TTerminal> openCursesTerminal(std::string& error) {
    return TCursesTerminal::open(error);
}
