/*
 * Builds the menu bar and status line, turns menu commands into calls of the catalogue's flows,
 * and puts the list away when the program is told to stop. A menu choice or hot key reaches
 * handleEvent as a command number, is looked up in one table, and its flow runs to the end before
 * the event is cleared. The commands and the stop path share program-wide state, chiefly
 * Series_Selection, strt and List_Changed.
 */
#include "app/vektaris.h"

#include "app/command_flows.h"
#include "files/series_session.h"
#include "records/catalogue_state.h"
#include "tv/menus.h"
#include "tv/screen.h"
#include "tv/statusline.h"

#include <cstdio>
#include <new>

// TProgInit is a virtual base, so this most derived class has to initialise it itself; it hands
// over the functions that build the three parts of the screen.
TVektaris::TVektaris()
    : TProgInit(&TVektaris::initStatusLine, &TVektaris::initMenuBar, &TProgram::initDeskTop) {}

TMenuBar* TVektaris::initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    // Order matters in this chain: an item joins the submenu added last before it, so moving a
    // line can put it in another menu.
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
               *new TMenuItem("~B~rowse Episodes...", Browse, kbAltB, hcNoContext) +
               *new TSubMenu("~R~eports", kbAltR, hcNoContext) +
               *new TMenuItem("~S~tatistics Report...", Stats, kbAltT, hcNoContext) +
               *new TMenuItem("~P~rint Catalog...", Print, kbAltR, hcNoContext));
}

TStatusLine* TVektaris::initStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                  *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                  *new TStatusItem(nullptr, kbF10, cmMenu));
}

namespace {

struct Command_Flow {
    ushort command;
    // A plain function pointer, so the table's lambdas capture nothing; they read Series_Selection
    // or strt when the command runs, not when the table is made.
    void (*flow)();
};

// What each menu command runs.
constexpr Command_Flow commandFlows[] = {
    {AddVideo, Add_Video_Flow},
    {ChangeEpisode, Change_Episode_Flow},
    {SetCurrent, Set_Current_Flow},
    {SaveDB, [] { TVektaris::save(Series_Selection); }},
    {LoadDB, [] { TVektaris::load(Series_Selection); }},
    {Change_Series, Change_Series_Flow},
    {DeleteEpisode, Delete_Episode_Flow},
    {About, TVektaris::about},
    {Stats, [] { TVektaris::statistics(strt); }},
    {Print, TVektaris::print_catalog},
    {Browse, Browse_Episodes_Flow},
};

} // namespace

void TVektaris::handleEvent(TEvent& event) {
    // The base class goes first and deals with cmQuit, which is why the table has no entry for it.
    // An event it has used up no longer reads evCommand and stops at the next test.
    TProgram::handleEvent(event);
    if (event.what != evCommand)
        return;
    for (const Command_Flow& entry : commandFlows)
        if (entry.command == event.message.command) {
            entry.flow();
            clearEvent(event);
            return;
        }
}

namespace {

// Memory may be short at a stop: a save that cannot have it leaves the list to the side file,
// which needs next to none, and the program still ends as it should.
bool savedQuietly() {
    try {
        return Save_Series_Quietly(Series_Selection);
    } catch (const std::bad_alloc&) {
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
    // and where they went, or that they are lost, is told once the terminal is the shell's again.
    Side_File_Name aside;
    // The order of the tests counts: before a first load no save is tried, and List_Changed is
    // looked at only once the save has failed, so failing to save an unchanged list does not count
    // as unsaved.
    const bool unsaved = Last_Load != Series_Load::none_yet && !savedQuietly() && List_Changed;
    const bool written = unsaved && keptAside(aside);
    Save_Configuration();
    if (unsaved) {
        TScreen::close();
        if (written)
            std::fprintf(stderr, "vektaris: the episodes are kept in %s\n", aside.text);
        else
            std::fprintf(stderr, "vektaris: the changes to %s were lost\n",
                         Series_Title(Series_Selection));
    }
    TApplication::stopRequested(signal);
}
