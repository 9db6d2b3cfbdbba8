// The terminfo terminal's class. Its members are defined by concern: starting and giving back
// (terminfo_terminal.cpp), the terminal's modes (modes.cpp), the writer (writer.cpp), the
// input (input.cpp) and the host's clipboard (clipboard.cpp). Internal to the driver.
#pragma once

#include "looks.h"
#include "tv/platform/input_decoder.h"
#include "tv/terminal.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <termios.h>
#include <vector>

class TTerminfoTerminal : public TTerminal {
public:
    static std::unique_ptr<TTerminal> open(std::string& error);
    ~TTerminfoTerminal() override;

    TPoint size() const override { return screenSize; }
    int colours() const override { return looks.colours(); }
    void putCells(int x, int y, const TCell* cells, int count) override;
    void setCursor(TPoint where, bool visible, bool block) override;
    void copyToClipboard(const std::string& utf8) override;
    void flush() override;
    void getEvent(TEvent& event, int timeoutMs) override;
    void delay(int ms) override;
    int stopRequest() const override;
    void restore() override;

private:
    TTerminfoTerminal() = default;
    bool start(std::string& error);
    void readCapabilities();

    void setUpProgramModes();
    // What gives the shell its terminal back when the program crashes.
    std::string crashReset() const;
    void enterProgramMode();
    void leaveProgramMode();
    void suspend();
    void resume();
    // Takes the window's size; true when it changed.
    bool takeWindowSize();

    void redrawAll();
    void moveTo(int x, int y);
    // How many cells from i on in row y are changed blanks like cell i, when erasing them
    // costs less than writing them; otherwise 0.
    int erasableRun(int x, int y) const;
    void setLook(uchar attr);
    void writeRaw(const std::string& s) const;

    void readInput();

    FILE* ownTty = nullptr; // /dev/tty when standard input and output are no terminal
    int inFd = -1, outFd = -1;
    bool haveTerminfo = false;
    bool active = false;
    int hangup = 0;
    TInputDecoder decoder;
    struct termios shellModes, programModes;

    // The terminal's control strings
    std::string cup, sgr0, bold, dim, rev, smul, smcup, rmcup, civis, clear;
    // What shows the cursor as normal (cnorm), and very visible for overwrite mode (cvvis).
    std::string normalCursor, blockCursor;
    // What sets the host's clipboard (Ms: xterm's OSC 52), or "".
    std::string clipboardCopy;
    // Writing the last cell of the screen would scroll it.
    bool lastCellScrolls = false;
    // Erasing a run of cells (ech) paints them in the present background colour.
    bool canEraseRuns = false;

    std::array<std::string, 256> glyph;
    TLooks looks;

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
