// A headless terminal: a fixed-size screen that can be read back, and a script of events.
#pragma once

#include "tv/terminal.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown when a modal loop waits for input and the script has none left.
class TScriptExhausted : public std::runtime_error {
public:
    TScriptExhausted() : std::runtime_error("the event script ran out while input was awaited") {}
};

class TMemoryTerminal : public TTerminal {
public:
    explicit TMemoryTerminal(int width = 80, int height = 25);

    TPoint size() const override { return screenSize; }
    int colours() const override { return colourCount; }
    void putCells(int x, int y, const TCell* cells, int count) override;
    void setCursor(TPoint where, bool visible, bool block) override;
    void copyToClipboard(const std::string& utf8) override { clipboard = utf8; }
    void flush() override { flushes++; }
    // Notes how long the program would wait (waits); an evNothing in the script is that
    // wait running out.
    void getEvent(TEvent& event, int timeoutMs) override;
    int stopRequest() const override { return stopSignal; }
    // Takes no time: notes the pause and what the screen showed during it.
    void delay(int ms) override;

    // The script
    void push(const TEvent& event);
    void key(ushort keyCode, ushort shiftState = 0);
    // One key press per byte; bytes are code-page-437 characters.
    void text(const std::string& cp437);
    void alt(char letter);
    void mouse(ushort what, int x, int y, uchar buttons = mbLeftButton, bool doubleClick = false);
    // A press and a release at one place.
    void click(int x, int y);
    void doubleClick(int x, int y);
    void resize(int width, int height);
    // A stop request (SIGHUP, SIGTERM) arriving at this point of the script.
    void stop(int signal);
    size_t pending() const { return script.size(); }

    // The screen
    std::string line(int y) const;  // UTF-8
    std::string screenText() const; // all lines, joined with line feeds
    uchar charAt(int x, int y) const;
    uchar attrAt(int x, int y) const;
    // The attributes of a run of cells on a row.
    std::vector<uchar> attrs(int x, int y, int count) const;
    // Where the first occurrence of a UTF-8 text starts on the screen; {-1, -1} when absent.
    TPoint find(const std::string& utf8) const;

    struct Pause {
        int ms;
        std::vector<TCell> cells;
        std::string line(int y) const; // code-page-437 bytes
        std::vector<uchar> attrs(int y) const;
        int width;
    };
    std::vector<Pause> pauses;

    // 0: a monochrome terminal
    int colourCount = 16;
    TPoint cursorWhere;
    bool cursorVisible = false;
    bool cursorBlock = false;
    size_t cellsWritten = 0;
    int flushes = 0;
    // What the program last handed to the host's clipboard, in UTF-8.
    std::string clipboard;
    // The timeout of each wait for input (-1: without limit).
    std::vector<int> waits;

private:
    struct Step {
        TEvent event;
        TPoint newSize{-1, -1};
        int signal = 0;
    };
    TPoint screenSize;
    std::vector<TCell> cells;
    std::deque<Step> script;
    int stopSignal = 0;
};
