// The narrow interface between the framework and a terminal.
#pragma once

#include "tv/drawbuf.h"
#include "tv/events.h"

#include <string>

class TTerminal {
public:
    virtual ~TTerminal() = default;

    virtual TPoint size() const = 0;
    // How many colours the terminal shows: 16, 8, or 0 for none (the framework then draws
    // with its monochrome palette).
    virtual int colours() const { return 16; }
    // Shows count cells on row y from column x; the screen sends only cells that changed.
    virtual void putCells(int x, int y, const TCell* cells, int count) = 0;
    // block: the block cursor of overwrite mode, else the terminal's normal one.
    virtual void setCursor(TPoint /*where*/, bool /*visible*/, bool /*block*/) {}
    // Hands a copied text (UTF-8, lines ended by line feeds) to the clipboard of the
    // terminal's host where the terminal can take it; elsewhere the copy stays in the program.
    virtual void copyToClipboard(const std::string& /*utf8*/) {}
    // Sends everything put since the last flush, in one write.
    virtual void flush() {}
    // Waits up to timeoutMs (-1: without limit) for input. Leaves evNothing on a timeout,
    // a resize or a stop request.
    virtual void getEvent(TEvent& event, int timeoutMs) = 0;
    // Lets what was flushed stay on screen for a moment; input waits meanwhile.
    virtual void delay(int /*ms*/) {}
    // The signal (SIGHUP, SIGTERM) that asked the program to stop, or 0.
    virtual int stopRequest() const { return 0; }
    // Gives the terminal back as it was before the program started.
    virtual void restore() {}
};
