/*
 * Checks the application's outer frame without a real terminal: its menu tree, the first screen, a
 * menu shortcut and the events it must leave alone. Each test builds its own headless application,
 * which sets up the menu bar and desktop that are then read through TProgram's static pointers.
 * The expected menus are a table walked in step with the live linked lists. Keys are queued on the
 * terminal before the event loop runs, and results are read from the global episode list.
 */
#include "app/vektaris.h"
#include "support/catalogue/episode_builders.h"
#include "support/events.h"
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/menus.h"
#include "tv/statusline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using App = HeadlessApp<TVektaris>;

struct ItemRow {
    const char* name; // null for the separator
    ushort command;
    // Works with the menu closed and need not match the letter between tildes: Add Episode marks A
    // but answers to Alt-P.
    ushort keyCode;
    const char* param;
};

struct MenuRow {
    const char* title;
    ushort keyCode;
    std::vector<ItemRow> items;
};

const std::vector<MenuRow> programMenus = {
    {"~\xF0~", kbAltZ, {{"~A~bout", About, kbAltA, nullptr}}},
    {"~S~eries",
     kbAltS,
     {{"~C~hange Series...", Change_Series, kbAltE, nullptr},
      {"~L~oad Current Series", LoadDB, kbAltL, nullptr},
      {"~S~ave Current Series", SaveDB, kbAltV, nullptr},
      {nullptr, 0, 0, nullptr},
      {"E~x~it", cmQuit, kbAltX, "Alt-X"}}},
    {"~E~pisode",
     kbAltE,
     {{"~A~dd Episode...", AddVideo, kbAltP, nullptr},
      {"~C~hange Working Episode...", ChangeEpisode, kbAltC, nullptr},
      {"~D~elete Working Episode", DeleteEpisode, kbAltD, nullptr},
      {"~S~et new Working Episode...", SetCurrent, kbAltI, nullptr},
      {"~B~rowse Episodes...", Browse, kbAltB, nullptr}}},
    {"~R~eports",
     kbAltR,
     {{"~S~tatistics Report...", Stats, kbAltT, nullptr},
      {"~P~rint Catalog...", Print, kbAltR, nullptr}}},
};

// Building a std::string from null is undefined, and a separator has neither name nor param;
// mapped this way, null equals only null and not an empty text.
std::string text(const char* s) { return s == nullptr ? "(null)" : s; }

TEST(Shell, TheMenuTreeHasEveryTextCommandKeyAndHelpContext) {
    App h;
    TMenuItem* title = TProgram::menuBar->menu->items;
    for (const MenuRow& menu : programMenus) {
        ASSERT_NE(title, nullptr) << menu.title;
        EXPECT_EQ(text(title->name), menu.title);
        EXPECT_EQ(title->keyCode, menu.keyCode) << menu.title;
        EXPECT_EQ(title->helpCtx, hcNoContext);
        ASSERT_NE(title->subMenu, nullptr) << menu.title;
        TMenuItem* item = title->subMenu->items;
        for (const ItemRow& row : menu.items) {
            ASSERT_NE(item, nullptr) << text(row.name);
            EXPECT_EQ(text(item->name), text(row.name));
            EXPECT_EQ(item->command, row.command) << text(row.name);
            EXPECT_EQ(item->keyCode, row.keyCode) << text(row.name);
            EXPECT_EQ(text(item->param), text(row.param)) << text(row.name);
            EXPECT_EQ(item->helpCtx, hcNoContext);
            item = item->next;
        }
        // The assertion in the loop catches a missing item; this one catches an extra one at the
        // end.
        EXPECT_EQ(item, nullptr) << menu.title;
        title = title->next;
    }
    EXPECT_EQ(title, nullptr);
}

TEST(Shell, TheScreenHasTheMenuBarAboveAndTheStatusLineBelow) {
    App h;
    EXPECT_EQ(h.line(0), "  ≡  Series  Episode  Reports" + std::string(51, ' '));
    // The cell holds the code page byte, which line() gives back as UTF-8.
    EXPECT_EQ(h.term->charAt(2, 0), 0xF0);
    EXPECT_EQ(h.line(24), " Alt-X Exit " + std::string(68, ' '));
    // Column 1 is the A of Alt-X, in the highlight colour; column 7 is the E of Exit, in the plain
    // one.
    EXPECT_EQ(h.term->attrAt(1, 24), 0x74);
    EXPECT_EQ(h.term->attrAt(7, 24), 0x70);
    // The lower right corner is exclusive, so the desktop covers rows 1 to 23.
    EXPECT_EQ(TProgram::deskTop->getBounds(), TRect(0, 1, 80, 24));
}

// Runs the application on a script that ends with Alt-X.
void runUntilQuit(App& h) {
    // Queued behind the test's own keys, since run() returns only once a command ends it.
    h.term->alt('x');
    h.app->run();
}

TEST(Shell, AltDRunsDeleteWorkingEpisodeThroughItsMenuKey) {
    App h;
    Vekt_Episode* a = makeEpisode(3);
    Vekt_Episode* b = makeEpisode(5);
    // The list is global, so it is emptied before the two episodes go in.
    strt = lst = nullptr;
    TVektaris::Add_Episode(a, &strt, &lst);
    TVektaris::Add_Episode(b, &strt, &lst);
    current_episode = 3;
    Working_Episode = a;
    h.term->alt('d');
    runUntilQuit(h);
    EXPECT_EQ(strt, b);
    EXPECT_EQ(current_episode, 5);
    EXPECT_EQ(Working_Episode, nullptr);
    // This deletion starts with Working_Episode null and only current_episode, now 5, set.
    h.term->alt('d');
    runUntilQuit(h);
    EXPECT_EQ(strt, nullptr);
    EXPECT_EQ(current_episode, 0);
}

TEST(Shell, OtherEventsAndCommandsPassThroughUntouched) {
    App h;
    TEvent unknown = command(250);
    h.app->handleEvent(unknown);
    EXPECT_EQ(unknown.what, evCommand);
    EXPECT_EQ(unknown.message.command, 250);
    // Same number as the delete command but sent as a broadcast; a handler that cleared it would
    // leave evNothing in what.
    TEvent news = broadcast(DeleteEpisode);
    current_episode = 9;
    h.app->handleEvent(news);
    EXPECT_EQ(news.what, evBroadcast);
    EXPECT_EQ(current_episode, 9);
}

} // namespace
