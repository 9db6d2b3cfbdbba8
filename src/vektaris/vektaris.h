// The Vektaris catalogue: the application, its commands, records and program-wide state.
#pragma once

#include "configuration.h"
#include "episode.h"
#include "tv/program.h"

class TCollection;
class TDialog;
class TMenuBar;
class TStatusLine;

// Commands of the menus
constexpr ushort AddVideo = 100, ChangeEpisode = 101, SetCurrent = 102, SaveDB = 103, LoadDB = 104,
                 Change_Series = 105, DeleteEpisode = 106, About = 107, Stats = 108, Print = 109;

// The list box's data record.
struct TListBoxRec {
    TCollection* collection;
    short focused;
};

// The episode chooser's data record.
struct EpisodeRec {
    TListBoxRec Episodes;
};

// The series chooser's data record.
struct Series_Info {
    ushort Series_Choice;
};

// Program-wide state
extern short Series_Selection;
extern short current_episode;
extern Vekt_Episode* strt;
extern Vekt_Episode* lst;
extern Vekt_Episode* Working_Episode;
extern short EmptyDB;
extern void* episode_name;
extern EpisodeRec Episode_List;
extern Series_Info new_series;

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
