/*
 * Brings the terminal from the shell's state into the program's and back. open builds the one live
 * terminal and start prepares it step by step, entering program mode last. restore undoes that
 * mode, whether the destructor or the exit handler calls it first. The destructor then releases
 * the description, the stream and the pipe.
 */
#include "tv/terminfo/terminfo_terminal.h"

#include "driver.h"
#include "glyphs.h"
#include "signals.h"
#include "terminfo.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
TTerminfoTerminal* live = nullptr;

// exit does not destroy a terminal still held on the heap or by a local variable, so this gives
// the shell its screen back.
void restoreAtExit() {
    if (live != nullptr)
        live->restore();
}
} // namespace

std::unique_ptr<TTerminal> TTerminfoTerminal::open(std::string& error) {
    // One at a time, because the signal flags, the self-pipe and the loaded description are shared
    // by the whole process.
    if (live != nullptr) {
        error = "the terminal is already in use";
        return nullptr;
    }
    std::unique_ptr<TTerminfoTerminal> t(new TTerminfoTerminal());
    // On failure the destructor releases whatever start had acquired; active is still false, so
    // nothing is written to the terminal.
    if (!t->start(error))
        return nullptr;
    return t;
}

bool TTerminfoTerminal::start(std::string& error) {
    // Only the character type: numbers and sorting stay as the program expects them.
    std::setlocale(LC_CTYPE, "");
    FILE* in = stdin;
    FILE* out = stdout;
    // If either one is redirected, both directions use /dev/tty, which leaves the redirected
    // stream to the program.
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
    // These modes are the base of programModes and what leaveProgramMode and a crash put back, so
    // they are read before anything changes them.
    if (tcgetattr(outFd, &shellModes) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    // Where Backspace sends ^H, Ctrl-Backspace cannot be told from it.
    decoder.setBackspace(shellModes.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F);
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
    if (!signals::openWakePipe()) {
        error = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
        return false;
    }
    looks.setUp(termName);
    glyph = glyphsForLocale();
    setUpProgramModes();
    signals::armCrashReset(outFd, crashReset(), shellModes);
    live = this;
    // The wanted cells are still empty, so this allocates both screen buffers even when the size
    // equals the default 80 by 24.
    takeWindowSize();
    signals::install();
    // Static, so that terminals opened one after another register the handler once; a failed
    // registration is tried again at the next open.
    static bool atExitRegistered = false;
    if (!atExitRegistered)
        atExitRegistered = std::atexit(restoreAtExit) == 0;
    enterProgramMode();
    active = true;
    return true;
}

TTerminfoTerminal::~TTerminfoTerminal() {
    // Comes first: it writes through outFd, which may belong to ownTty, and puts the old signal
    // handlers back before the pipe that the driver's handlers write to is closed.
    restore();
    if (haveTerminfo)
        terminfo::unload();
    if (ownTty != nullptr)
        fclose(ownTty);
    signals::closeWakePipe();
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
    // Overwrite mode makes the cursor very visible, insert mode gives the normal one back;
    // its shape stays the user's own.
    normalCursor = terminfo::text("cnorm");
    blockCursor = terminfo::text("cvvis");
    clipboardCopy = terminfo::text("Ms");
    clear = terminfo::text("clear");
    // With am but not xenl, the cursor wraps as soon as the last column is written, which scrolls
    // the screen on the bottom row.
    lastCellScrolls = terminfo::flag("am") && !terminfo::flag("xenl");
    canEraseRuns = terminfo::flag("bce") && !terminfo::text("ech").empty();
}

void TTerminfoTerminal::restore() {
    if (!active)
        return;
    // Cleared first, so a second call returns early and later flushes write nothing to the shell's
    // screen.
    active = false;
    leaveProgramMode();
    signals::restore();
}

std::unique_ptr<TTerminal> openTerminfoTerminal(std::string& error) {
    return TTerminfoTerminal::open(error);
}
