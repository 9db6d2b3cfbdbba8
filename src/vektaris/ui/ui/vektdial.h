// The builders of the catalogue's dialogs and the episode chooser's list box. Each builder
// returns its dialog unexecuted, or null when it cannot be created.
#pragma once

#include "tv/listviewer.h"

#include <chrono>
#include <functional>
#include <string>

class TDialog;

// "Add / Edit An Episode", with the series' major characters: the 673 data bytes of a record.
TDialog* Episode_Editor(int series);
// "Vektaris Episode List": an EpisodeRec.
TDialog* Episode_Chooser();
// "Change Series": a Series_Info.
TDialog* Series_Chooser();
TDialog* About_Box();
// "Library Statistics", with the two centred texts of the count and the total price.
TDialog* Statistics_Box(char* message1, char* message2);

class TMyListBox : public TListBox {
public:
    TMyListBox(const TRect& bounds, ushort num, TScrollBar* bar);
    ~TMyListBox() override = default;

    // A double click announces the item to the owner instead of tracking the mouse. Typed
    // characters move the focus to the first title that begins with what has been typed,
    // case ignored; Backspace takes the last one back. Space is part of a search that goes
    // on and selects otherwise. A pause of typeAheadPause, a move with the keys or the
    // mouse, or a character that no title continues with starts the search anew.
    void handleEvent(TEvent& event) override;
    // Items are titles inside records: a title that fills its field ends with the field.
    void getText(char* dest, short item, short maxLen) override;

    static constexpr std::chrono::milliseconds typeAheadPause{1000};
    // The time of a key press; tests put a clock of their own in its place.
    static std::function<std::chrono::steady_clock::time_point()> clock;

private:
    // The first item from 0 on that begins with prefix, case ignored; -1 when there is none.
    short firstBeginningWith(const std::string& prefix);
    bool typeAhead(TEvent& event);

    std::string typed;
    std::chrono::steady_clock::time_point lastTyped;
};
