/*
 * Connects the menus to the catalogue's modules: it builds the menu bar and status line, sends
 * each menu command to its flow, and saves the list when the program is told to stop. Most of the
 * remaining members only pass their arguments on to a free function, often of the same name, and
 * return its answer. The list itself is program-wide state, reached through strt, Series_Selection
 * and List_Changed.
 */
#include "app/vektaris.h"

#include "app/command_flows.h"
#include "dialog/vektdial.h"
#include "files/series_commands.h"
#include "print/print_catalog.h"
#include "records/episode_list.h"
#include "tv/menus.h"
#include "tv/screen.h"
#include "tv/statusline.h"

#include <cstdio>
#include <new>

TVektaris::TVektaris()
    : TProgInit(&TVektaris::initStatusLine, &TVektaris::initMenuBar, &TProgram::initDeskTop) {}

TMenuBar* TVektaris::initMenuBar(TRect r) {
    // The lower edge is exclusive, so this keeps the top row alone: rows 0 to 25 become 0 to 1.
    r.b.y = r.a.y + 1;
    return new TMenuBar(
        r, *new TSubMenu("~\xF0~", kbAltZ, hcNoContext) +
               *new TMenuItem("~A~bout", About, kbAltA, hcNoContext) +
               *new TSubMenu("~S~eries", kbAltS, hcNoContext) +
               *new TMenuItem("~C~hange Series...", Change_Series, kbAltE, hcNoContext) +
               *new TMenuItem("~L~oad Current Series", LoadDB, kbAltL, hcNoContext) +
               *new TMenuItem("~S~ave Current Series", SaveDB, kbAltV, hcNoContext) + newLine() +
               *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
               *new TSubMenu("~E~pisode", kbAltE, hcNoContext) +
               *new TMenuItem("~A~dd Episode...", AddVideo, kbAltP, hcNoContext) +
               *new TMenuItem("~C~hange Working Episode...", ChangeEpisode, kbAltC, hcNoContext) +
               *new TMenuItem("~D~elete Working Episode", DeleteEpisode, kbAltD, hcNoContext) +
               *new TMenuItem("~S~et new Working Episode...", SetCurrent, kbAltI, hcNoContext) +
               *new TSubMenu("~R~eports", kbAltR, hcNoContext) +
               *new TMenuItem("~S~tatistics Report...", Stats, kbAltT, hcNoContext) +
               *new TMenuItem("~P~rint Catalog...", Print, kbAltR, hcNoContext));
}

TStatusLine* TVektaris::initStatusLine(TRect r) {
    // Keeps the bottom row alone: with a lower edge of 25 the line takes row 24.
    r.a.y = r.b.y - 1;
    // One definition covers the whole range of help contexts. The item with null text shows
    // nothing, but still makes F10 open the menu.
    return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                  *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                  *new TStatusItem(nullptr, kbF10, cmMenu));
}

void TVektaris::handleEvent(TEvent& event) {
    TProgram::handleEvent(event);
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case AddVideo: Add_Video_Flow(); break;
    case ChangeEpisode: Change_Episode_Flow(); break;
    case SetCurrent: Set_Current_Flow(); break;
    case SaveDB: save(Series_Selection); break;
    case LoadDB: load(Series_Selection); break;
    case Change_Series: Change_Series_Flow(); break;
    case DeleteEpisode: Delete_Episode_Flow(); break;
    case About: about(); break;
    case Stats: statistics(strt); break;
    case Print: print(); break;
    // Returns rather than breaks, so that a command not handled here keeps its event uncleared.
    default: return;
    }
    clearEvent(event);
}

namespace {

// Memory may be short at a stop: a save that cannot have it leaves the list to the side file,
// which needs next to none, and the program still ends as it should.
bool savedQuietly() {
    try {
        return Save_Series_Quietly(Series_Selection);
    } catch (const std::bad_alloc&) {
        // Answering false sends stopRequested on to the side file, and keeps the exception from
        // ending the program before the configuration is saved.
        return false;
    }
}

bool keptAside(Side_File_Name& aside) {
    try {
        return Save_Series_Aside(Series_Selection, aside);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

void TVektaris::stopRequested(int signal) {
    // No question can be asked now: changes that may not replace the series file go beside it,
    // and where they went is told once the terminal is the shell's again.
    Side_File_Name aside;
    // Each step runs only if the ones before it call for it: a series has been loaded, the normal
    // save failed, and the list holds changes. Only then is the side file written, and written is
    // true only if that worked.
    const bool written =
        Last_Load != Series_Load::none_yet && !savedQuietly() && List_Changed && keptAside(aside);
    Save_Configuration();
    if (written) {
        // The screen is closed before printing, so that the message lands on the shell's terminal
        // and stays readable after the program ends.
        TScreen::close();
        std::fprintf(stderr, "vektaris: the episodes are kept in %s\n", aside.text);
    }
    TApplication::stopRequested(signal);
}

// The leading :: is needed here and in the members below: without it the name would find the
// member itself, which would call itself without end.
Vekt_Episode* TVektaris::Find_Episode(Vekt_Episode* strt) { return ::Find_Episode(strt); }

void TVektaris::Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst) {
    ::Add_Episode(i, strt, lst);
}

short TVektaris::Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst) {
    return ::Delete_Episode(strt, lst);
}

void TVektaris::Set_Collection(Vekt_Episode* strt) { ::Set_Collection(strt); }

short TVektaris::Find_Episode_No(Vekt_Episode* strt, short index) {
    return ::Find_Episode_No(strt, index);
}

void TVektaris::load(int Series) { Load_Series(Series); }

// True when the file now holds the list; the SaveDB command drops this answer.
bool TVektaris::save(int Series) { return Save_Series(Series); }

void TVektaris::print_catalog() { Print_Catalog(); }

void TVektaris::about() { About_Flow(); }

void TVektaris::statistics(Vekt_Episode* strt) { Statistics_Flow(strt); }

void TVektaris::print() { print_catalog(); }

// Shares its name with the member that inserts a record, but builds the episode dialog; the
// argument list decides which one is called.
TDialog* TVektaris::Add_Episode(int series) { return ::Add_Episode(series); }

TDialog* TVektaris::Change_Current_Episode() { return ::Change_Current_Episode(); }

TDialog* TVektaris::New_Series() { return ::New_Series(); }

TDialog* TVektaris::About_Dialog() { return ::About_Dialog(); }

TDialog* TVektaris::Stats_Dialog(char* message1, char* message2) {
    return ::Stats_Dialog(message1, message2);
}
