// The Vektaris catalogue's application: its menus and commands, and the members through
// which it runs the catalogue, whose program-wide state comes with it.
#pragma once

#include "files/configuration.h"
#include "records/catalogue_state.h"
#include "records/episode.h"
#include "tv/program.h"

class TDialog;
class TMenuBar;
class TStatusLine;

// Commands of the menus
constexpr ushort AddVideo = 100, ChangeEpisode = 101, SetCurrent = 102, SaveDB = 103, LoadDB = 104,
                 Change_Series = 105, DeleteEpisode = 106, About = 107, Stats = 108, Print = 109;

// The members after the menus are thin: each stands for the catalogue module that does the
// work, so that no module needs the application object.
class TVektaris : public TApplication {
public:
    TVektaris();
    void handleEvent(TEvent& event) override;
    // Asked to stop (SIGHUP, SIGTERM): saves as at a normal exit, without boxes; changes that
    // may not replace the series file go beside it.
    void stopRequested(int signal) override;
    static TMenuBar* initMenuBar(TRect r);
    static TStatusLine* initStatusLine(TRect r);

    // The episode list; these use no data of the application.
    static Vekt_Episode* Find_Episode(Vekt_Episode* strt);
    static void Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst);
    static short Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst);
    static void Set_Collection(Vekt_Episode* strt);
    static short Find_Episode_No(Vekt_Episode* strt, short index);

    // Series files. save answers whether the file now holds the list.
    void load(int Series);
    bool save(int Series);

    void print_catalog();
    void about();
    void statistics(Vekt_Episode* strt);
    void print();

    // Dialog builders
    TDialog* Add_Episode(int series);
    TDialog* Change_Current_Episode();
    TDialog* New_Series();
    TDialog* About_Dialog();
    TDialog* Stats_Dialog(char* message1, char* message2);
};
