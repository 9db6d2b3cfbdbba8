#include "ui/vektdial.h"

#include "records/catalogue_names.h"
#include "records/episode.h"
#include "records/episode_limits.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/memo.h"
#include "tv/scrollbar.h"
#include "tv/stattext.h"
#include "tv/window.h"
#include "ui/tinplong.h"

#include <algorithm>
#include <new>

namespace {
// A chain of TSItems in the order of names, built from the last name backwards.
TSItem* itemChain(const char* const* names, int count) {
    TSItem* chain = nullptr;
    for (int i = count - 1; i >= 0; i--)
        chain = new TSItem(names[i], chain);
    return chain;
}

// Inserts a control and then its label.
void insertLabelled(TDialog* d, TView* control, const TRect& labelBounds, const char* text) {
    d->insert(control);
    d->insert(new TLabel(labelBounds, text, control));
}

// The count and total views are widened by this on each side, so that any value shows whole
// while a centred text that fitted the narrow views keeps its columns.
constexpr int valueMargin = 8;

TRect widened(int ax, int ay, int bx, int by) {
    return TRect(ax - valueMargin, ay, bx + valueMargin, by);
}

// Case is ignored in ASCII only: the bytes above it are code page 437, whatever the locale.
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A number field of six digits.
TInputLong* numberField(const TRect& bounds, const Number_Limits& limits, const char* label) {
    return new TInputLong(bounds, 7, limits.lowest, limits.highest,
                          limits.blank_is_zero ? ilBlankEqZero : 0, label);
}
} // namespace

TMyListBox::TMyListBox(const TRect& bounds, ushort num, TScrollBar* bar)
    : TListBox(bounds, num, bar) {}

std::function<std::chrono::steady_clock::time_point()> TMyListBox::clock =
    std::chrono::steady_clock::now;

short TMyListBox::firstBeginningWith(const std::string& prefix) {
    char title[sizeof Vekt_Episode::title + 1];
    for (short item = 0; item < range; item++) {
        getText(title, item, short(sizeof title - 1));
        size_t i = 0;
        while (i < prefix.size() && asciiUpper(title[i]) == asciiUpper(prefix[i]))
            i++;
        if (i == prefix.size())
            return item;
    }
    return -1;
}

// True when the key was a search's: a typed character or Backspace, and Space while a
// search goes on, so that a title of several words can be reached.
bool TMyListBox::typeAhead(TEvent& event) {
    const uchar c = event.keyDown.charScan.charCode;
    const bool back = event.keyDown.keyCode == kbBack;
    // Ctrl-Backspace carries the DEL character, but nobody types it into a title.
    if ((!back && c < ' ') || event.keyDown.keyCode == kbCtrlBack)
        return false;
    const auto now = clock();
    const bool searching = !typed.empty() && now - lastTyped < typeAheadPause;
    if (c == ' ' && !searching)
        return false;
    if (!searching)
        typed.clear();
    lastTyped = now;
    if (!back)
        typed += char(c);
    else if (!typed.empty())
        typed.pop_back();
    short found = typed.empty() ? -1 : firstBeginningWith(typed);
    // A character that no title continues with begins a search of its own.
    if (found < 0 && !back) {
        typed.assign(1, char(c));
        found = firstBeginningWith(typed);
    }
    if (found < 0)
        typed.clear();
    else
        focusItemNum(found);
    drawView();
    clearEvent(event);
    return true;
}

void TMyListBox::handleEvent(TEvent& event) {
    if (event.what == evKeyDown && (state & sfFocused) != 0 && typeAhead(event))
        return;
    const short before = focused;
    const bool mouse = event.what == evMouseDown;
    if (mouse && event.mouse.doubleClick) {
        message(owner, evBroadcast, cmListItemSelected, this);
        clearEvent(event);
    }
    TListBox::handleEvent(event);
    if (focused != before || mouse)
        typed.clear();
}

void TMyListBox::getText(char* dest, short item, short maxLen) {
    TListBox::getText(dest, item, std::min(maxLen, short(sizeof Vekt_Episode::title)));
}

// The controls transfer the 673 data bytes of a Vekt_Episode in field order. A series
// without a character list still gets its check-box word, so later fields keep their place.
TDialog* Episode_Editor(int series) {
    TDialog* d = new (std::nothrow) TDialog(TRect(3, 0, 77, 22), "Add / Edit An Episode");
    if (d == nullptr)
        return nullptr;
    insertLabelled(d, numberField(TRect(3, 2, 11, 3), episodeNoLimits, "Episode No:"),
                   TRect(2, 1, 14, 2), "Episode No:");
    insertLabelled(d, new TInputLine(TRect(20, 2, 72, 3), 51), TRect(19, 1, 34, 2),
                   "Episode Title:");
    insertLabelled(d, new TInputLine(TRect(3, 5, 33, 6), 29), TRect(2, 4, 12, 5), "Director:");
    insertLabelled(d, new TInputLine(TRect(38, 5, 68, 6), 29), TRect(37, 4, 45, 5), "Writer:");
    const char* const* characters = Character_List(series);
    insertLabelled(
        d,
        new TCheckBoxes(TRect(3, 8, 23, 17),
                        itemChain(characters, characters != nullptr ? characterCount : 0)),
        TRect(2, 7, 20, 8), "Major Characters:");
    insertLabelled(d, new TInputLine(TRect(25, 8, 45, 9), 19), TRect(24, 7, 34, 8), "Air Date:");
    insertLabelled(d, numberField(TRect(25, 11, 33, 12), priceLimits, "Price / Value:"),
                   TRect(24, 10, 41, 11), "Price / Value $:");
    insertLabelled(
        d, new TCheckBoxes(TRect(48, 8, 72, 12), itemChain(videoFormatNames, videoFormatCount)),
        TRect(47, 7, 60, 8), "Video Format");
    insertLabelled(d, numberField(TRect(34, 13, 42, 14), counterLimits, "Counter:"),
                   TRect(24, 13, 33, 14), "Counter:");
    insertLabelled(d, new TCheckBoxes(TRect(55, 12, 72, 15), itemChain(speedNames, speedCount)),
                   TRect(47, 12, 54, 13), "Speed:");
    TScrollBar* vertical = new TScrollBar(TRect(71, 16, 72, 20));
    d->insert(vertical);
    TScrollBar* horizontal = new TScrollBar(TRect(25, 20, 71, 21));
    d->insert(horizontal);
    insertLabelled(
        d, new TMemo(TRect(25, 16, 71, 20), horizontal, vertical, nullptr, abstractCapacity),
        TRect(24, 15, 42, 16), "Episode Abstract:");
    d->insert(new TButton(TRect(3, 19, 13, 21), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(14, 19, 24, 21), "~C~ancel", cmCancel, bfNormal));
    d->selectNext(False);
    return d;
}

TDialog* Episode_Chooser() {
    TDialog* d = new (std::nothrow) TDialog(TRect(10, 1, 70, 22), "Vektaris Episode List");
    if (d == nullptr)
        return nullptr;
    TScrollBar* bar = new TScrollBar(TRect(55, 3, 56, 17));
    d->insert(bar);
    TMyListBox* list = new TMyListBox(TRect(5, 3, 55, 17), 1, bar);
    d->insert(list);
    d->insert(new TLabel(TRect(17, 2, 42, 3), "Please Choose An Episode", list));
    d->insert(new TButton(TRect(23, 18, 33, 20), "O~K~", cmOK, bfDefault));
    d->selectNext(False);
    return d;
}

TDialog* Series_Chooser() {
    TDialog* d = new (std::nothrow) TDialog(TRect(20, 5, 61, 17), "Change Series");
    if (d == nullptr)
        return nullptr;
    TSItem* titles = nullptr;
    for (int i = seriesCount; i >= 1; i--)
        titles = new TSItem(Series_Title(i), titles);
    TRadioButtons* series = new TRadioButtons(TRect(9, 3, 34, 8), titles);
    d->insert(series);
    d->insert(new TLabel(TRect(5, 2, 37, 3), "What series do you want to use?", series));
    d->insert(new TButton(TRect(8, 9, 18, 11), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(25, 9, 35, 11), "~C~ancel", cmCancel, bfNormal));
    d->selectNext(False);
    return d;
}

TDialog* About_Box() {
    TDialog* d = new (std::nothrow) TDialog(TRect(17, 1, 65, 21), "About");
    if (d == nullptr)
        return nullptr;
    d->insert(new TStaticText(TRect(15, 2, 28, 3), "The Vektaris"));
    d->insert(new TStaticText(TRect(14, 3, 30, 4), "Database Library"));
    d->insert(new TStaticText(TRect(12, 5, 33, 6), "Version " VEKTARIS_VERSION));
    d->insert(new TButton(TRect(19, 17, 29, 19), "O~K~", cmOK, bfDefault));
    d->selectNext(False);
    return d;
}

TDialog* Statistics_Box(char* message1, char* message2) {
    TDialog* d = new (std::nothrow) TDialog(TRect(13, 4, 67, 18), "Library Statistics");
    if (d == nullptr)
        return nullptr;
    d->insert(new TButton(TRect(20, 11, 30, 13), "O~K~", cmOK, bfDefault));
    d->insert(
        new TStaticText(TRect(3, 2, 51, 3), "The total number of episodes in the database is:"));
    d->insert(new TStaticText(TRect(9, 7, 47, 8), "The total price of your collection is:"));
    d->insert(new TStaticText(widened(22, 4, 25, 5), message1));
    d->insert(new TStaticText(widened(22, 9, 28, 10), message2));
    d->selectNext(False);
    return d;
}
