// The views of Browse Episodes that are its own: the find line, the list of rows with its
// heading, the focused episode's details and the count.
#pragma once

#include "tv/inputline.h"
#include "tv/longlistviewer.h"
#include "ui/browse_columns.h"

#include <functional>

class Episode_Browse;

// Tells the owner of each change of its text; Enter goes to the list, or accepts when one
// row is left.
class TBrowseFind : public TInputLine {
public:
    TBrowseFind(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {}
    void handleEvent(TEvent& event) override;

    std::function<void()> changed;
    std::function<void()> entered;
};

class TBrowseList : public TLongListViewer {
public:
    TBrowseList(const TRect& bounds, TScrollBar* bar, Episode_Browse& rows);

    void getText(char* dest, int item, int maxLen) override;
    // The data is the record of the focused row, null when there is none; it is only read.
    ushort dataSize() override { return sizeof(Vekt_Episode*); }
    void getData(void* rec) override;
    void setData(void*) override {}
    // The rows changed: the count, with the first row focused.
    void reload();

    Browse_Columns columns() const { return Columns_For_Width(size.x - 1); }
    Vekt_Episode* focusedRecord();

private:
    Episode_Browse& rows;
};

class TBrowseHeading : public TView {
public:
    TBrowseHeading(const TRect& bounds, TBrowseList& list) : TView(bounds), list(list) {}
    void draw() override;

private:
    TBrowseList& list;
};

class TBrowseDetails : public TView {
public:
    TBrowseDetails(const TRect& bounds, TBrowseList& list, int series)
        : TView(bounds), list(list), series(series) {}
    void draw() override;

private:
    TBrowseList& list;
    int series;
};

// "12 of 340 episodes", ending at the right edge.
class TBrowseCount : public TView {
public:
    TBrowseCount(const TRect& bounds, Episode_Browse& rows) : TView(bounds), rows(rows) {}
    void draw() override;

private:
    Episode_Browse& rows;
};
