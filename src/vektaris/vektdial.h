// The dialog builders that the application's builder members stand for, and the episode
// chooser's list box. Each builder returns its dialog unexecuted, or null when it cannot be
// created.
#pragma once

#include "tv/listviewer.h"

class TDialog;

// "Add / Edit An Episode", with the series' major characters: the 673 data bytes of a record.
TDialog* Add_Episode(int series);
// "Vektaris Episode List": an EpisodeRec.
TDialog* Change_Current_Episode();
// "Change Series": a Series_Info.
TDialog* New_Series();
TDialog* About_Dialog();
// "Library Statistics", with the two centred texts of the count and the total price.
TDialog* Stats_Dialog(char* message1, char* message2);

class TMyListBox : public TListBox {
public:
    TMyListBox(const TRect& bounds, ushort num, TScrollBar* bar);
    ~TMyListBox() override = default;

    // A double click announces the item to the owner instead of tracking the mouse.
    void handleEvent(TEvent& event) override;
    // Items are titles inside records: a title that fills its field ends with the field.
    void getText(char* dest, short item, short maxLen) override;
};
