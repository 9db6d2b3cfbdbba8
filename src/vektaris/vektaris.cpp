/*
 * Builds the menu bar and status line and turns their commands into work on the current series. A
 * command reaches handleEvent, which passes the shared list, strt to lst, or Series_Selection to
 * the flow or member that does the job. A stop request takes its own path and saves without boxes.
 */
#include "vektaris.h"

#include "command_flows.h"
#include "series_commands.h"
#include "tv/desktop.h"
#include "tv/menus.h"
#include "tv/statusline.h"

// TProgInit is a virtual base, so a class derived from this one must name these three functions
// again in its own constructor.
TVektaris::TVektaris()
    : TProgInit(&TVektaris::initStatusLine, &TVektaris::initMenuBar, &TProgram::initDeskTop) {}

TMenuBar* TVektaris::initMenuBar(TRect r) {
    // The lower edge is exclusive: a screen of rows 0 to 24 gives the bar row 0 alone.
    r.b.y = r.a.y + 1;
    // Order matters in this chain: an item joins the last submenu named before it.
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
    r.a.y = r.b.y - 1;
    // The range 0 to 0xFFFF covers every help context. An item with null text shows nothing, yet
    // its key still works.
    return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                  *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                  *new TStatusItem(nullptr, kbF10, cmMenu));
}

void TVektaris::handleEvent(TEvent& event) {
    // The base class may consume the event, so its type is tested only afterwards.
    TProgram::handleEvent(event);
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case AddVideo: Add_Video_Flow(*this); break;
    case ChangeEpisode: Change_Episode_Flow(*this); break;
    case SetCurrent: Set_Current_Flow(*this); break;
    case SaveDB: save(Series_Selection); break;
    case LoadDB: load(Series_Selection); break;
    case Change_Series: Change_Series_Flow(*this); break;
    case DeleteEpisode:
        // Only the working episode is deleted; with none, nothing changes.
        if (Find_Episode(strt) != nullptr)
            List_Changed = true;
        // Both ends go by address, so that the deletion can move them.
        current_episode = Delete_Episode(&strt, &lst);
        Working_Episode = nullptr;
        break;
    case About: about(); break;
    case Stats: statistics(strt); break;
    case Print: print(); break;
    // A command not listed here stays uncleared for the caller.
    default: return;
    }
    clearEvent(event);
}

// The tests run in order: before a first load nothing is written, and the side file is tried only
// when the quiet save failed and List_Changed is set. A series read in part and left unchanged
// therefore writes neither file.
void TVektaris::stopRequested(int signal) {
    // No question can be asked now: changes that may not replace the series file go beside it.
    if (Last_Load != Series_Load::none_yet && !Save_Series_Quietly(Series_Selection) &&
        List_Changed)
        Save_Series_Aside(Series_Selection);
    Save_Configuration();
    TApplication::stopRequested(signal);
}

void TVektaris::print() { print_catalog(); }
