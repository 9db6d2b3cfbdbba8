// The Vektaris catalogue's application: its menus and commands, and the catalogue's
// operations. The application holds no data: the operations work on the program-wide state
// through the layers below, each under that layer's own name.
#pragma once

#include "files/configuration.h"
#include "records/catalogue_state.h"
#include "records/episode.h"
#include "tv/program.h"

class Episode_Browse;
class TDialog;
class TMenuBar;
class TStatusLine;

// Commands of the menus
constexpr ushort AddVideo = 100, ChangeEpisode = 101, SetCurrent = 102, SaveDB = 103, LoadDB = 104,
                 Change_Series = 105, DeleteEpisode = 106, About = 107, Stats = 108, Print = 109,
                 Browse = 110;

class TVektaris : public TApplication {
public:
    TVektaris();
    void handleEvent(TEvent& event) override;
    // Asked to stop (SIGHUP, SIGTERM): saves as at a normal exit, without boxes; changes that
    // may not replace the series file go beside it.
    void stopRequested(int signal) override;
    static TMenuBar* initMenuBar(TRect r);
    static TStatusLine* initStatusLine(TRect r);

    // The episode list (app/list_operations.cpp).
    // The working episode's record (number current_episode), or null.
    static Vekt_Episode* Find_Episode(Vekt_Episode* strt);
    // Inserts the record before the first one whose number is not smaller.
    static void Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst);
    // Frees the working episode's record; answers the number of the one after it (or before
    // it, when it was the last), 0 when the list is now empty, -1 when there was none.
    static short Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst);

    // The series files (app/series_commands.cpp).
    // Replaces the list with the series' records and reports in a box how that went; after a
    // read, whole or in part, the first record is the working episode. A number that is no
    // series leaves the list empty.
    static void load(int Series);
    // Replaces the series' file with the list and reports in a box how that went; true when
    // the file now holds the list, or the number is no series. A file that the last load could
    // not read whole is never replaced, one that another program wrote or replaced since only
    // after the user's Yes.
    static bool save(int Series);

    // Print Catalog (app/print_catalog.cpp): asks where and how in a dialog, then prints the
    // current series' catalogue and reports the outcome in a box.
    static void print_catalog();

    // The chooser's titles (app/list_operations.cpp).
    // Gives Episode_List a new sorted collection of the list's titles and sets EmptyDB.
    static void Set_Collection(Vekt_Episode* strt);
    // The number of the first record with the collection's title at index, or -1.
    static short Find_Episode_No(Vekt_Episode* strt, short index);

    // The About box and the Statistics Report (app/command_flows.cpp).
    static void about();
    static void statistics(const Vekt_Episode* strt);

    // Dialog builders (app/dialog_builders.cpp): each returns its dialog unexecuted, or null when
    // it cannot be created.
    // "Add / Edit An Episode", with the series' major characters: the 673 data bytes of a
    // record.
    static TDialog* Episode_Dialog(int series);
    // "Vektaris Episode List": an EpisodeRec.
    static TDialog* Change_Current_Episode();
    // "Change Series": a Series_Info.
    static TDialog* New_Series();
    static TDialog* About_Dialog();
    // "Library Statistics", with the two centred texts of the count and the total price.
    static TDialog* Stats_Dialog(char* message1, char* message2);
    // "Browse Episodes" over the rows, as large as the desktop: a Browse_Rec.
    static TDialog* Browse_Dialog(Episode_Browse& rows, int series);
};
