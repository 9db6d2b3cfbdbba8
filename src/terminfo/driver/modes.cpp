#include "driver.h"
#include "signals.h"
#include "terminfo.h"

#include <csignal>
#include <cstring>
#include <sys/ioctl.h>

namespace {
const char mouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char mouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
} // namespace

// Raw input without echo; Enter comes as CR. Output is left as the shell had it.
void TTerminfoTerminal::setUpProgramModes() {
    programModes = shellModes;
    programModes.c_iflag &=
        tcflag_t(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
    programModes.c_lflag &= tcflag_t(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
    programModes.c_cflag = (programModes.c_cflag & tcflag_t(~(CSIZE | PARENB))) | CS8;
    programModes.c_cc[VMIN] = 1;
    programModes.c_cc[VTIME] = 0;
}

std::string TTerminfoTerminal::crashReset() const { return mouseOff + sgr0 + normalCursor + rmcup; }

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

// A terminal without an alternate screen is cleared, so that the shell goes on on an empty
// screen rather than under the program's last frame.
void TTerminfoTerminal::leaveProgramMode() {
    writeRaw(mouseOff + sgr0 + (smcup.empty() ? clear : std::string()) + normalCursor + rmcup);
    tcsetattr(outFd, TCSADRAIN, &shellModes);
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
    signals::continued = 0;
    enterProgramMode();
    // What the terminal shows now is anyone's guess: draw it all anew.
    if (!takeWindowSize())
        redrawAll();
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
