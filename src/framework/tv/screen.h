// TScreen: the cell buffer the views paint into, and the terminal it is shown on.
#pragma once

#include "tv/drawbuf.h"
#include "tv/objects.h"
#include "tv/terminal.h"

#include <memory>
#include <vector>

class TView;

class TScreen {
public:
    // Uses this terminal from now on: the program hands over the terminal it chose (the
    // terminfo driver, or a memory terminal in tests) before it builds the application.
    static void install(std::unique_ptr<TTerminal> terminal);
    // Returns the whole screen of the installed terminal. Without one it writes one line
    // to stderr and ends the process with status 1.
    static TRect open();
    // Gives the terminal back and forgets it.
    static void close();
    static TTerminal* terminal();

    static TPoint size() { return screenSize; }
    // Takes the terminal's present size; true when it changed.
    static bool adaptSize();

    // Marks the screen as out of date; the next update() repaints it.
    static void invalidate() { dirty = true; }
    static bool isDirty() { return dirty; }
    // Repaints the tree under root when out of date, and shows what changed.
    static void update(TView* root);
    // Shows the tree under root at once and keeps it on screen for ms milliseconds.
    static void showFor(TView* root, int ms);

    // Writing into the back buffer, clipped to clip (screen coordinates).
    static void putCells(int x, int y, const TCell* cells, int count, const TRect& clip);
    static void shadeCell(int x, int y, const TRect& clip);
    // Where the terminal shows its cursor after this update (screen coordinates).
    static void setCursor(TPoint where, bool visible, bool block);
    static TCell cellAt(int x, int y);

private:
    static std::unique_ptr<TTerminal> term;
    static TPoint screenSize;
    static std::vector<TCell> back;
    static std::vector<TCell> front;
    static bool dirty;
    static bool frontValid;
};
