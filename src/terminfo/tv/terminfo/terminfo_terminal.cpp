#include "tv/terminfo/terminfo_terminal.h"

#include "tv/cp437.h"
#include "tv/platform/input_decoder.h"
#include "tv/terminfo/terminfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <iterator>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {
const char mouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char mouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Raw mode keeps the keyboard from sending SIGINT or SIGQUIT, but another process may. The
// others end a program by default: they end this one the same way, with the work saved.
const int stopSignals[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGXCPU, SIGPROF};
const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
const int otherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
// A write past the file size limit or into a closed pipe fails as any write does.
const int ignoredSignals[] = {SIGXFSZ, SIGPIPE};
constexpr int handledCount =
    std::size(stopSignals) + std::size(fatalSignals) + std::size(otherSignals);

// What the signal handlers may touch: flags, the self-pipe, and what a crash writes back.
volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t continued = 0;
int wakeRead = -1, wakeWrite = -1;
int crashFd = -1;
struct termios shellModes;
char crashReset[512];
size_t crashResetLength = 0;

void wake() {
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

void onSuspend(int) {
    suspendAsked = 1;
    wake();
}

void onContinue(int) {
    continued = 1;
    wake();
}

// Gives the terminal back, then lets the default action (a core dump) take its course.
void onFatal(int signal) {
    if (crashFd >= 0) {
        ssize_t written = write(crashFd, crashReset, crashResetLength);
        (void)written;
        tcsetattr(crashFd, TCSADRAIN, &shellModes);
    }
    raise(signal);
}

template <size_t n> bool among(const int (&signals)[n], int s) {
    return std::find(std::begin(signals), std::end(signals), s) != std::end(signals);
}

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Video attributes of a cell
constexpr uchar vBold = 1, vDim = 2, vReverse = 4, vUnderline = 8;

// How a framework attribute shows: video attributes and the terminal's colour numbers
// (-1 without colours).
struct TLook {
    uchar video = 0;
    short fg = -1, bg = -1;
};

// The terminal's colour of a framework colour number (blue 1, green 2, cyan 3, red 4 ...):
// ANSI order for setaf/setab, the framework's own order for setf/setb.
short terminalColour(int c, bool ansi) {
    static const short toAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return short((ansi ? toAnsi[c & 7] : c & 7) + (c & 8));
}

// Eight-colour terminals of these families take the bright colours as SGR 90-97 and
// 100-107 although their terminfo entries cannot say so.
bool takesBrightColours(const std::string& term) {
    static const char* const families[] = {"xterm", "rxvt",    "screen", "tmux", "linux",
                                           "putty", "konsole", "gnome",  "vte"};
    return std::any_of(std::begin(families), std::end(families), [&](const char* family) {
        return term.compare(0, std::strlen(family), family) == 0;
    });
}

// Without colours the framework draws with its monochrome palette, whose attributes show as
// a monochrome adapter shows them: a background other than black is reverse video, a bright
// foreground bold, and dark grey dim.
uchar monochromeVideo(int fg, int bg) {
    uchar v = bg != 0 ? vReverse : 0;
    if (fg == 8)
        v |= vDim;
    else if (fg > 8)
        v |= vBold;
    return v;
}

class TTerminfoTerminal : public TTerminal {
public:
    static std::unique_ptr<TTerminal> open(std::string& error);
    ~TTerminfoTerminal() override;

    TPoint size() const override { return screenSize; }
    int colours() const override { return colourCount; }
    void putCells(int x, int y, const TCell* cells, int count) override;
    void setCursor(TPoint where, bool visible, bool block) override;
    void flush() override;
    void getEvent(TEvent& event, int timeoutMs) override;
    void delay(int ms) override;
    int stopRequest() const override { return stopSignal != 0 ? int(stopSignal) : hangup; }
    void restore() override;

private:
    TTerminfoTerminal() = default;
    bool start(std::string& error);
    void readCapabilities();
    void setUpLooks(const std::string& termName);
    std::string colourSequence(bool foreground, short colour) const;
    void setUpGlyphs();
    void installSignals();
    void enterProgramMode();
    void leaveProgramMode();
    void suspend();
    void resume();
    void readInput();
    void drainWake();
    // Takes the window's size; true when it changed.
    bool takeWindowSize();
    void redrawAll();
    void moveTo(int x, int y);
    // How many cells from i on in row y are changed blanks like cell i, when erasing them
    // costs less than writing them; otherwise 0.
    int erasableRun(int x, int y) const;
    void setLook(uchar attr);
    void writeRaw(const std::string& s) const;

    FILE* ownTty = nullptr; // /dev/tty when standard input and output are no terminal
    int inFd = -1, outFd = -1;
    bool haveTerminfo = false;
    bool active = false;
    int hangup = 0;
    TInputDecoder decoder;
    struct termios programModes;
    struct sigaction previous[handledCount];

    // The terminal's control strings
    std::string cup, sgr0, bold, dim, rev, smul, smcup, rmcup, civis, clear;
    // What shows the cursor in the normal shape, and in the block shape of overwrite mode.
    std::string normalCursor, blockCursor;
    // The colour capabilities: setaf and setab, or setf and setb; "" without colours.
    std::string fgCapability, bgCapability;
    bool ansiColours = true;
    int colourCount = 0;
    // Colours 8-15 go out as SGR 90-97 and 100-107, past what the colour capabilities take.
    bool brightSgr = false;
    // Writing the last cell of the screen would scroll it.
    bool lastCellScrolls = false;
    // Erasing a run of cells (ech) paints them in the present background colour.
    bool canEraseRuns = false;

    std::string glyph[256];
    TLook look[256];

    // What the program wants shown, and what the terminal shows (unknown after a clear).
    TPoint screenSize{80, 24};
    std::vector<TCell> wanted, shown;
    bool shownKnown = false;
    bool clearFirst = true;
    TPoint cursorWhere;
    bool cursorWanted = false;
    bool blockWanted = false;
    bool cursorShown = false;
    bool blockShown = false;

    // The update being built, and the pen: where the terminal's cursor is (-1: not known)
    // and how it draws (penKnown false: not known).
    std::string out;
    int penX = -1, penY = -1;
    bool penKnown = false;
    TLook pen;
};

TTerminfoTerminal* live = nullptr;

void restoreAtExit() {
    if (live != nullptr)
        live->restore();
}

std::unique_ptr<TTerminal> TTerminfoTerminal::open(std::string& error) {
    if (live != nullptr) {
        error = "the terminal is already in use";
        return nullptr;
    }
    std::unique_ptr<TTerminfoTerminal> t(new TTerminfoTerminal());
    if (!t->start(error))
        return nullptr;
    return t;
}

bool TTerminfoTerminal::start(std::string& error) {
    // Only the character type: numbers and sorting stay as the program expects them.
    std::setlocale(LC_CTYPE, "");
    FILE* in = stdin;
    FILE* out = stdout;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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
    if (tcgetattr(outFd, &shellModes) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    const char* term = std::getenv("TERM");
    std::string termName = term != nullptr ? term : "(unset)";
    haveTerminfo = terminfo::load(outFd);
    if (!haveTerminfo) {
        error = "cannot use the terminal of type " + termName;
        return false;
    }
    readCapabilities();
    if (cup.empty()) {
        error = "the terminal of type " + termName + " cannot place the cursor";
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
        return false;
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
    setUpLooks(termName);
    setUpGlyphs();

    // Raw input without echo; Enter comes as CR. Output is left as the shell had it.
    programModes = shellModes;
    programModes.c_iflag &=
        tcflag_t(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
    programModes.c_lflag &= tcflag_t(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
    programModes.c_cflag = (programModes.c_cflag & tcflag_t(~(CSIZE | PARENB))) | CS8;
    programModes.c_cc[VMIN] = 1;
    programModes.c_cc[VTIME] = 0;

    std::snprintf(crashReset, sizeof crashReset, "%s%s%s%s", mouseOff, sgr0.c_str(),
                  normalCursor.c_str(), rmcup.c_str());
    crashResetLength = std::strlen(crashReset);
    crashFd = outFd;
    stopSignal = 0;
    resized = 0;
    suspendAsked = 0;
    continued = 0;
    live = this;
    takeWindowSize();
    installSignals();
    static bool atExitRegistered = false;
    if (!atExitRegistered)
        atExitRegistered = std::atexit(restoreAtExit) == 0;
    enterProgramMode();
    active = true;
    return true;
}

TTerminfoTerminal::~TTerminfoTerminal() {
    restore();
    if (haveTerminfo)
        terminfo::unload();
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

void TTerminfoTerminal::readCapabilities() {
    cup = terminfo::text("cup");
    sgr0 = terminfo::text("sgr0");
    bold = terminfo::text("bold");
    dim = terminfo::text("dim");
    rev = terminfo::text("rev");
    smul = terminfo::text("smul");
    smcup = terminfo::text("smcup");
    rmcup = terminfo::text("rmcup");
    civis = terminfo::text("civis");
    // The block of overwrite mode: DECSCUSR's steady block where terminfo knows it (Ss),
    // made very visible (cvvis) where the terminal can; Se and cnorm give the normal one back.
    std::string cnorm = terminfo::text("cnorm");
    normalCursor = terminfo::text("Se") + cnorm;
    blockCursor = cnorm + terminfo::withParams("Ss", 2) + terminfo::text("cvvis");
    clear = terminfo::text("clear");
    // With am but without xenl, a character in the bottom right cell wraps at once and scrolls the
    // screen, so flush leaves that cell out.
    lastCellScrolls = terminfo::flag("am") && !terminfo::flag("xenl");
    // Erasing stands in for coloured blanks only where erased cells take the current background
    // (bce).
    canEraseRuns = terminfo::flag("bce") && !terminfo::text("ech").empty();
}

void TTerminfoTerminal::setUpLooks(const std::string& termName) {
    const char* fgName = "setaf";
    const char* bgName = "setab";
    if (terminfo::text("setaf").empty() || terminfo::text("setab").empty()) {
        fgName = "setf";
        bgName = "setb";
        ansiColours = false;
    }
    bool canColour = !terminfo::text(fgName).empty() && !terminfo::text(bgName).empty();
    int count = terminfo::number("colors");
    if (canColour && count >= 16)
        colourCount = 16;
    else if (canColour && count >= 8)
        colourCount = 8;
    if (colourCount > 0) {
        fgCapability = fgName;
        bgCapability = bgName;
    }
    brightSgr = colourCount == 8 && ansiColours && takesBrightColours(termName);
    for (int a = 0; a < 256; a++) {
        int fg = a & 0x0F, bg = a >> 4;
        TLook& l = look[a];
        if (colourCount == 0) {
            l.video = monochromeVideo(fg, bg);
            continue;
        }
        if (colourCount == 8 && !brightSgr) {
            // The last resort: bold for bright. A terminal that shows bold as a heavier font
            // keeps the base colour, so a base equal to the background takes the other end.
            bool sameBase = (fg & 7) == (bg & 7) && fg != bg;
            l.video = fg >= 8 ? vBold : 0;
            fg &= 7;
            bg &= 7;
            if (sameBase)
                fg = bg == 0 ? 7 : 0;
        }
        l.fg = terminalColour(fg, ansiColours);
        l.bg = terminalColour(bg, ansiColours);
    }
}

void TTerminfoTerminal::setUpGlyphs() {
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int c = 0; c < 256; c++) {
        wchar_t u = wchar_t(cp437ToUnicode(uchar(c)));
        // A glyph the locale would draw two columns wide (or not at all) breaks the grid.
        if (!utf8 || wcwidth(u) != 1) {
            glyph[c] = std::string(1, char(cp437ToAscii(uchar(c))));
            continue;
        }
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        size_t n = std::wcrtomb(bytes, u, &state);
        glyph[c] =
            n != size_t(-1) ? std::string(bytes, n) : std::string(1, char(cp437ToAscii(uchar(c))));
    }
}

void TTerminfoTerminal::installSignals() {
    for (int s : ignoredSignals)
        std::signal(s, SIG_IGN);
    int i = 0;
    auto install = [&](int s, void (*handler)(int), int flags) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        sigemptyset(&action.sa_mask);
        action.sa_handler = handler;
        action.sa_flags = flags;
        sigaction(s, &action, &previous[i++]);
    };
    for (int s : stopSignals)
        install(s, onStop, SA_RESTART);
    for (int s : fatalSignals)
        install(s, onFatal, SA_RESETHAND);
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGTSTP, onSuspend, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
}

// The alternate screen, entered once, cleared at the first update; no cursor; the mouse on.
void TTerminfoTerminal::enterProgramMode() {
    tcsetattr(outFd, TCSADRAIN, &programModes);
    writeRaw(smcup + civis + mouseOn);
    cursorShown = false;
    blockShown = false;
    clearFirst = true;
    shownKnown = false;
    penKnown = false;
    penX = penY = -1;
}

// The cursor goes to the last row, where a terminal without an alternate screen lets the
// shell go on below the program's last frame.
void TTerminfoTerminal::leaveProgramMode() {
    writeRaw(mouseOff + sgr0 + terminfo::withParams("cup", screenSize.y - 1, 0) + normalCursor +
             rmcup);
    tcsetattr(outFd, TCSADRAIN, &shellModes);
}

void TTerminfoTerminal::restore() {
    if (!active)
        return;
    active = false;
    leaveProgramMode();
    int i = 0;
    for (int s : stopSignals)
        sigaction(s, &previous[i++], nullptr);
    for (int s : fatalSignals)
        sigaction(s, &previous[i++], nullptr);
    for (int s : otherSignals)
        sigaction(s, &previous[i++], nullptr);
    crashFd = -1;
}

// Stops as the default action of SIGTSTP would, with the shell's terminal back meanwhile.
void TTerminfoTerminal::suspend() {
    leaveProgramMode();
    struct sigaction stop, mine;
    std::memset(&stop, 0, sizeof stop);
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &mine);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &mine, nullptr);
    resume();
}

void TTerminfoTerminal::resume() {
    continued = 0;
    enterProgramMode();
    // What the terminal shows now is anyone's guess: draw it all anew.
    if (!takeWindowSize())
        redrawAll();
}

void TTerminfoTerminal::redrawAll() {
    clearFirst = true;
    shownKnown = false;
    flush();
}

bool TTerminfoTerminal::takeWindowSize() {
    winsize ws;
    TPoint s = screenSize;
    if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        s = {ws.ws_col, ws.ws_row};
    } else if (terminfo::number("cols") > 0 && terminfo::number("lines") > 0) {
        s = {terminfo::number("cols"), terminfo::number("lines")};
    }
    bool changed = s != screenSize || wanted.empty();
    if (changed) {
        screenSize = s;
        wanted.assign(size_t(s.x) * size_t(s.y), TCell{' ', 0x07});
        shown = wanted;
        clearFirst = true;
        shownKnown = false;
    }
    return changed;
}

void TTerminfoTerminal::writeRaw(const std::string& s) const {
    const char* p = s.data();
    size_t n = s.size();
    while (n > 0) {
        ssize_t w = write(outFd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        p += w;
        n -= size_t(w);
    }
}

void TTerminfoTerminal::putCells(int x, int y, const TCell* cells, int count) {
    if (!active || y < 0 || y >= screenSize.y)
        return;
    int from = std::max(0, -x);
    int to = std::min(count, screenSize.x - x);
    for (int i = from; i < to; i++)
        wanted[size_t(y) * screenSize.x + x + i] = cells[i];
}

void TTerminfoTerminal::setCursor(TPoint where, bool visible, bool block) {
    cursorWhere = where;
    cursorWanted = visible;
    blockWanted = block;
}

void TTerminfoTerminal::moveTo(int x, int y) {
    if (x == penX && y == penY)
        return;
    out += terminfo::withParams("cup", y, x);
    penX = x;
    penY = y;
}

// Changes only what differs from the pen; turning a video attribute off takes a reset.
void TTerminfoTerminal::setLook(uchar attr) {
    const TLook& l = look[attr];
    if (!penKnown || (pen.video & ~l.video) != 0) {
        out += sgr0;
        pen = TLook();
        pen.fg = pen.bg = -2; // colours not known after the reset
        penKnown = true;
    }
    const struct {
        uchar bit;
        const std::string& on;
    } videos[] = {{vBold, bold}, {vDim, dim}, {vReverse, rev}, {vUnderline, smul}};
    for (const auto& v : videos)
        if ((l.video & v.bit) != 0 && (pen.video & v.bit) == 0)
            out += v.on;
    pen.video = l.video;
    if (l.fg >= 0 && l.fg != pen.fg)
        out += colourSequence(true, l.fg);
    if (l.bg >= 0 && l.bg != pen.bg)
        out += colourSequence(false, l.bg);
    pen.fg = l.fg;
    pen.bg = l.bg;
}

std::string TTerminfoTerminal::colourSequence(bool foreground, short colour) const {
    if (brightSgr && colour >= 8)
        return "\x1b[" + std::to_string((foreground ? 90 : 100) + colour - 8) + "m";
    return terminfo::withParams((foreground ? fgCapability : bgCapability).c_str(), colour);
}

int TTerminfoTerminal::erasableRun(int x, int y) const {
    if (!canEraseRuns)
        return 0;
    size_t row = size_t(y) * screenSize.x;
    const TCell first = wanted[row + x];
    if (first.ch != ' ' || look[first.attr].video != 0 || look[first.attr].bg < 0)
        return 0;
    int n = 0;
    while (x + n < screenSize.x && wanted[row + x + n] == first &&
           (!shownKnown || shown[row + x + n] != first))
        n++;
    // The erase and the move that follows it take about as much as eight blanks.
    return n >= 8 ? n : 0;
}

// Sends the cells that differ from what the terminal shows, then the cursor, in one write.
// The pen stays as the last cell left it: the next update may need no attribute at all.
void TTerminfoTerminal::flush() {
    if (!active)
        return;
    if (clearFirst) {
        out += sgr0 + clear;
        penKnown = false;
        penX = penY = -1;
        clearFirst = false;
    }
    for (int y = 0; y < screenSize.y; y++)
        for (int x = 0; x < screenSize.x; x++) {
            size_t i = size_t(y) * screenSize.x + x;
            if (shownKnown && wanted[i] == shown[i])
                continue;
            if (lastCellScrolls && y == screenSize.y - 1 && x == screenSize.x - 1)
                continue;
            moveTo(x, y);
            setLook(wanted[i].attr);
            if (int n = erasableRun(x, y); n > 0) {
                out += terminfo::withParams("ech", n);
                std::copy(&wanted[i], &wanted[i] + n, &shown[i]);
                // The cursor stays where the erase began.
                x += n - 1;
                continue;
            }
            out += glyph[wanted[i].ch];
            shown[i] = wanted[i];
            // At the right margin the terminal's cursor waits to wrap: place it anew.
            penX = x + 1 < screenSize.x ? x + 1 : -1;
        }
    shownKnown = true;
    bool show = cursorWanted && cursorWhere.x >= 0 && cursorWhere.y >= 0 &&
                cursorWhere.x < screenSize.x && cursorWhere.y < screenSize.y;
    if (show)
        moveTo(cursorWhere.x, cursorWhere.y);
    bool block = show && blockWanted;
    if (show != cursorShown || block != blockShown) {
        out += !show ? civis : block ? blockCursor : normalCursor;
        cursorShown = show;
        blockShown = block;
    }
    writeRaw(out);
    out.clear();
}

void TTerminfoTerminal::drainWake() {
    char drain[64];
    while (read(wakeRead, drain, sizeof drain) > 0) {
    }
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
        if (suspendAsked) {
            suspendAsked = 0;
            suspend();
            return;
        }
        if (continued) {
            // Stopped by another signal: the terminal may have been used meanwhile.
            resume();
            return;
        }
        if (resized) {
            resized = 0;
            if (!takeWindowSize())
                redrawAll();
            return;
        }
        int64_t now = nowMs();
        if (decoder.next(event, now))
            return;
        int64_t left = timeoutMs < 0 ? -1 : std::max<int64_t>(0, start + timeoutMs - now);
        if (polled && left == 0)
            return;
        int escapeWait = decoder.timeoutMs(now);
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
        if (fds[1].revents & POLLIN)
            drainWake();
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
        pollfd fd{wakeRead, POLLIN, 0};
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
} // namespace

std::unique_ptr<TTerminal> openTerminfoTerminal(std::string& error) {
    return TTerminfoTerminal::open(error);
}
