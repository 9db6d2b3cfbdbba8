/*
 * Drives the episode browser at two levels. The dialog tests queue keys on a memory terminal, send
 * the Browse command and then look at a picture taken while the dialog was open, or at the record
 * it left chosen. The find and order tests skip the screen and ask Episode_Browse for its rows.
 * Both levels work on the global list between strt and lst, which add fills. Choices come back
 * through Working_Episode and current_episode, so records are compared by address where numbers
 * and titles are equal.
 */
#include "app/vektaris.h"
#include "records/catalogue_state.h"
#include "records/episode_browse.h"
#include "records/episode_pool.h"
#include "support/catalogue/box_snapshot.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/fresh_catalogue.h"
#include "support/events.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Values are given by position and the tail may be left out: {7, "Alpha", "", "", 0, "1967", 25}
// sets number, title, air date and price and leaves formats, speeds and abstract at their
// defaults. The title has no default text, so it must be given.
struct Record {
    int32_t number;
    const char* title;
    const char* director = "";
    const char* writer = "";
    uint16_t stars = 0;
    const char* air_date = "";
    int32_t price = 0;
    uint16_t formats = 0;
    uint16_t speeds = 0;
    const char* abstract = "";
};

// Builds a record, links it into the global list and returns its address, which the choice tests
// keep to tell equal records apart.
Vekt_Episode* add(const Record& r) {
    Vekt_Episode* e = makeEpisode(r.number, r.title);
    // At most size - 1 bytes are copied, so the last byte of the field stays as makeEpisode left
    // it. The same holds for the writer and the air date.
    std::strncpy(e->director, r.director, sizeof e->director - 1);
    std::strncpy(e->writer, r.writer, sizeof e->writer - 1);
    e->stars = r.stars;
    std::strncpy(e->air_date, r.air_date, sizeof e->air_date - 1);
    e->price = r.price;
    e->media_type = r.formats;
    e->speed = r.speeds;
    // The abstract is kept by its length, with no zero byte copied after it: "Abc" gives size 3
    // and three bytes.
    e->Abstract_Size = uint16_t(std::strlen(r.abstract));
    std::memcpy(e->Abstract, r.abstract, e->Abstract_Size);
    // Both ends go by address because a new record can become the first or the last. The list is
    // kept by number, not by time of adding: 3 and then 1 are shown as 1, 3.
    TVektaris::Add_Episode(e, &strt, &lst);
    return e;
}

// Runs the whole application on a terminal of the given size; the derived fixtures change nothing
// but that size.
class BrowseEpisodes : public FreshCatalogue<> {
protected:
    explicit BrowseEpisodes(int width = 80, int height = 25) : h(width, height) {}

    // Runs Browse with the keys, a picture taken after them, then the closing keys.
    ScreenShot browse(const Events& keys, const Events& closing = {key(kbEsc)}) {
        // A test may browse more than once, and pictures of an earlier call would upset the count
        // of one below.
        h.app->shots.clear();
        // The keys are queued before the command is sent, since the dialog reads them while send
        // is still running. The picture has to come before the closing keys, or the dialog would
        // be gone from the screen.
        script(h.term, Events{keys, shot(), closing});
        h.send(::command(Browse));
        // Keys left over would mean that the dialog closed earlier than the script expects.
        EXPECT_EQ(h.term->pending(), 0u);
        EXPECT_EQ(h.app->shots.size(), 1u);
        // A failed EXPECT does not end the function, so without a picture the present screen is
        // returned; back() on an empty vector would be undefined.
        return h.app->shots.empty() ? ScreenShot(*h.term) : h.app->shots.back();
    }

    SnapshotApp h;
};

// Two episodes of series 1, one with every field filled.
void addTwo() {
    // Each bit stands for one name, as the expected screens show: stars 0x5 gives Capt. Dorran and
    // Dr. Haskel, formats 0x5 gives VHS-O and LD, speeds 0x3 gives SP and LP. The line end inside
    // the abstract must start a new row in the detail area.
    add({3, "The Long Watch", "A. Director", "W. Writer", 0x0005, "1966-09-08", 25, 0x5, 0x3,
         "First line of the abstract.\r\nSecond line."});
    // Added second but shown first, because its number is lower. With 0xF and 0x1F all four
    // formats and all five speeds are set, which fills those columns in the wide test.
    add({1, "Alpha", "Dir One", "Writer One", 0x1, "1966-01-01", 10, 0xF, 0x1F, "Abc"});
}

TEST_F(BrowseEpisodes, FillsTheDesktopAt80x25) {
    addTwo();
    const ScreenShot shown = browse({key(kbDown)});
    // The rectangle's right and bottom edges lie outside it, so this compares rows 1 to 23: the
    // desktop without the top and bottom screen rows.
    EXPECT_EQ(shown.text(TRect(0, 1, 80, 24)),
              "╔═[■]══════════════════════════ Browse Episodes ═══════════════════════════════╗\n"
              "║ Find:                                                        2 of 2 episodes ║\n"
              "║     No Title                             Air Date     Price Director         ║\n"
              "║      1 Alpha                             1966-01-01      10 Dir One         ▲║\n"
              "║      3 The Long Watch                    1966-09-08      25 A. Director     ■║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▒║\n"
              "║                                                                             ▼║\n"
              "║ Director: Dir One   Writer: Writer One                                       ║\n"
              "║ Characters: Capt. Dorran                                                     ║\n"
              "║ Abc                                                                          ║\n"
              "║                                                                              ║\n"
              "║                                                                              ║\n"
              "║ Order:  (•) Number  ( ) Title  ( ) Air Date  ( ) Price    OK   ▄   Cancel ▄  ║\n"
              "║                                                         ▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀  ║\n"
              "╚══════════════════════════════════════════════════════════════════════════════╝");
    // The find line has the focus at first; Down went nowhere.
    EXPECT_EQ(shown.attrAt(8, 2), 0x1F);
    // The list's second row after Tab and Down: focused, in the list's focused colour.
    const ScreenShot listed = browse({key(kbTab), key(kbDown)});
    // Row 4 holds the first record, so row 5 is the one that Down reached.
    EXPECT_EQ(listed.attrAt(3, 5), 0x2F);
    // The detail area follows the focused row. Trailing blanks count in the comparison, so each
    // line is padded to the 42 columns from 2 to 43.
    EXPECT_EQ(listed.text(TRect(2, 16, 44, 20)), "Director: A. Director   Writer: W. Writer \n"
                                                 "Characters: Capt. Dorran, Dr. Haskel      \n"
                                                 "First line of the abstract.               \n"
                                                 "Second line.                              ");
}

TEST_F(BrowseEpisodes, ANumberTooLongForItsColumnIsShownWhole) {
    // The lowest int32_t, written as a difference because 2147483648 by itself does not fit an
    // int.
    add({-2147483647 - 1, "Far", "", "", 0, "", 1234567});
    const ScreenShot shown = browse({});
    // Eleven characters do not fit the number column, so the title moves right: Far starts at
    // offset 13 of this text, where Title in the header below starts at offset 8.
    EXPECT_EQ(shown.text(1, 4, 40), " -2147483648 Far                        ");
    EXPECT_EQ(shown.text(1, 3, 40), "     No Title                           ");
}

// No record is added, so the dialog has to open, draw and close without a row to focus.
TEST_F(BrowseEpisodes, AnEmptySeriesShowsAnEmptyList) {
    const ScreenShot shown = browse({});
    EXPECT_EQ(shown.text(63, 2, 15), "0 of 0 episodes");
    EXPECT_EQ(shown.text(1, 4, 10), " <empty>  ");
}

// Starts at 30 by 8 cells; the test then shrinks the terminal further, to 20 by 5.
class BrowseEpisodesSmall : public BrowseEpisodes {
protected:
    BrowseEpisodesSmall() : BrowseEpisodes(30, 8) {}
};

TEST_F(BrowseEpisodesSmall, ATinyTerminalShowsWhatFitsAndStillChooses) {
    addTwo();
    h.term->resize(20, 5);
    // The find leaves just The Long Watch, so Down and Ctrl-PgDn have no other row to go to. Enter
    // replaces the usual Esc, because the test is about the choice and not the picture.
    browse({text("watch"), key(kbTab), key(kbDown), key(kbCtrlPgDn)}, {key(kbEnter)});
    // The record found is number 3, the higher of the two, and so the last of the list.
    EXPECT_EQ(Working_Episode, lst);
    h.term->resize(90, 30);
    const ScreenShot shown = browse({});
    // With 30 rows the desktop covers rows 1 to 28, so the bottom corner at row 28 shows that a
    // dialog opened after the terminal has grown uses the new height.
    EXPECT_EQ(shown.text(0, 28, 1), "╚");
}

class BrowseEpisodesWide : public BrowseEpisodes {
protected:
    BrowseEpisodesWide() : BrowseEpisodes(132, 43) {}
};

TEST_F(BrowseEpisodesWide, ShowsEveryColumnAt132x43) {
    addTwo();
    const ScreenShot shown = browse({});
    // In UTF-8 the corner takes three bytes, hence the substr of 3 for a single cell.
    EXPECT_EQ(shown.text(0, 1, 132).substr(0, 3), "╔");
    EXPECT_EQ(shown.text(0, 41, 1), "╚");
    // The 129 cells from column 1 stop short of the scroll bar at column 130 and the frame at 131.
    EXPECT_EQ(shown.text(1, 3, 129),
              "     No Title                                             Air Date     Price "
              "Director         Formats            Speeds          ");
    EXPECT_EQ(shown.text(1, 4, 129),
              "      1 Alpha                                             1966-01-01      10 "
              "Dir One          VHS-O VHS-C LD DVD SP LP EP CAV CLV");
    // Each format and speed keeps its own place: formats 0x5 leaves a gap where VHS-C would stand,
    // so LD lines up with the row above.
    EXPECT_EQ(shown.text(1, 5, 129),
              "      3 The Long Watch                                    1966-09-08      25 "
              "A. Director      VHS-O       LD     SP LP           ");
    EXPECT_EQ(shown.text(1, 39, 30), " Order:  (•) Number  ( ) Title");
}

TEST_F(BrowseEpisodes, FollowsTheTerminalToANewSize) {
    addTwo();
    // The application started at 80 by 25 and the size changes before Browse is sent, so the
    // dialog must take its size from the terminal as it is when it opens.
    h.term->resize(132, 43);
    const ScreenShot shown = browse({});
    EXPECT_EQ(shown.text(0, 41, 1), "╚");
    EXPECT_EQ(shown.text(131, 1, 1), "╗");
    // At 80 columns the header ends with Director, so this heading proves that the columns were
    // laid out for the new width too.
    EXPECT_EQ(shown.text(95, 3, 7), "Formats");
    EXPECT_EQ(shown.text(1, 39, 30), " Order:  (•) Number  ( ) Title");
}

} // namespace

namespace {

// Records of series 1 for the find: É is 0x90 and é 0x82 in code page 437.
class BrowseFind : public FreshCatalogue<> {
protected:
    // The base is set up first, as the records below join the catalogue it prepares. They are
    // chosen so that a search word can be tied to one field: Bob is only a director, 1967 only an
    // air date.
    void SetUp() override {
        FreshCatalogue::SetUp();
        // The letter m is not a hex digit, so the escape \x90 ends before it. Stars 0x2, formats
        // 0x8 and speeds 0x8 supply the names that the cases velik, dvd and cav look for.
        add({1, "The Long Watch", "\x90mile Ferr\x82", "Ann Lee", 0x0002, "1966-09-08", 25, 0x8,
             0x8, "A ship\r\nadrift."});
        add({2, "the lost ship", "Bob", "Ann Lee", 0, "1967", 200, 0x1, 0x1, "Nothing here"});
        add({12, "Other", "Zed", "Kim", 0, "", 12});
    }

    // The numbers of the rows as they stand after the present find and in the present order, so
    // one comparison checks both.
    static std::vector<int32_t> numbers(Episode_Browse& rows) {
        std::vector<int32_t> found;
        for (size_t row = 0; row < rows.rows(); row++)
            found.push_back(rows.at(row)->episode_no);
        return found;
    }
};

TEST_F(BrowseFind, EveryWordInSomeFieldCaseIgnored) {
    // The typed text is cut at blanks, and each word must occur somewhere in the record, in one
    // field or another and in any order. A word may be part of a longer one: "the lo" finds The
    // Long Watch and the lost ship. Blanks alone ask for nothing, so every record stays.
    const struct {
        const char* typed;
        std::vector<int32_t> found;
    } cases[] = {
        {"", {1, 2, 12}},     {"   ", {1, 2, 12}}, {"the lo", {1, 2}},
        {"LONG watch", {1}},  {"watch long", {1}}, {"\x82mile", {1}}, // é typed for É
        {"FERR\x90", {1}},                                            // É typed for é
        {"velik", {1}},                                               // a character's name
        {"dorran", {}},                        // a character the record does not have
        {"ann", {1, 2}},                       // writer
        {"1966-09", {1}},                      // air date
        {"$200", {2}},                         // price
        {"12", {12}},                          // number and price
        {"dvd", {1}},                          // a format's short name
        {"digital", {1}},                      // and its full name
        {"cav", {1}},                          // speed
        {"ship adrift", {1}},                  // abstract, across its lines
        {"ship", {1, 2}},     {"lee1967", {}}, // no word runs from one field into the next
        {"shipadrift", {}},   {"zzz", {}},
    };
    for (const auto& c : cases) {
        // A new browse for each case, so no find starts from the rows that the case before it
        // left.
        Episode_Browse rows(strt, Live_Episodes(), 1);
        rows.find(c.typed);
        EXPECT_EQ(numbers(rows), c.found) << '"' << c.typed << '"';
        // The total counts the records of the series, not those found, so it stays 3 even when
        // nothing matches.
        EXPECT_EQ(rows.total(), 3u);
    }
}

// Shows the narrowing through a record changed behind the browse's back: a full search would find
// it, a search of the earlier rows cannot.
TEST_F(BrowseFind, TextAddedAtTheEndSearchesOnlyWhatWasFound) {
    Episode_Browse rows(strt, Live_Episodes(), 1);
    rows.find("sh");
    // Record 1 matches through its abstract, record 2 through its title.
    EXPECT_EQ(numbers(rows), (std::vector<int32_t>{1, 2}));
    // A record that would be found now, but was not found before.
    std::strcpy(lst->title, "Shipyard");
    rows.find("shi");
    // "shi" extends "sh", so just rows 1 and 2 are looked at again, and record 12 is missing
    // although its title now matches.
    EXPECT_EQ(numbers(rows), (std::vector<int32_t>{1, 2}));
    // Taking a character back searches everything again.
    rows.find("sh");
    // "sh" does not extend "shi", so all three records are searched and 12 comes in.
    EXPECT_EQ(numbers(rows), (std::vector<int32_t>{1, 2, 12}));
    rows.find("");
    EXPECT_EQ(rows.rows(), 3u);
}

TEST_F(BrowseFind, OrdersKeepTheListsOrderForTies) {
    // Ties with record 1 on price 25 and with record 2 on air date 1967. Price order must
    // therefore give 12, 1, 7, 2 and air date order 12, 1, 2, 7.
    add({7, "Alpha", "", "", 0, "1967", 25});
    Episode_Browse rows(strt, Live_Episodes(), 1);
    const struct {
        Browse_Order order;
        std::vector<int32_t> found;
    } cases[] = {{Browse_Order::title, {7, 12, 1, 2}},
                 {Browse_Order::air_date, {12, 1, 2, 7}},
                 {Browse_Order::price, {12, 1, 7, 2}},
                 {Browse_Order::number, {1, 2, 7, 12}}};
    // One browse goes through all the orders, so a tie must fall back to the list and not to the
    // order before. After title order 7 stands ahead of 2; a stable sort of those rows by air date
    // would leave it there, but 2, 7 is expected.
    for (const auto& c : cases) {
        rows.setOrder(c.order);
        EXPECT_EQ(numbers(rows), c.found) << int(c.order);
    }
    // A find keeps the order.
    rows.setOrder(Browse_Order::price);
    rows.find("1967");
    // By price, 7 at 25 comes before 2 at 200; by number it would be the other way round.
    EXPECT_EQ(numbers(rows), (std::vector<int32_t>{7, 2}));
    rows.setOrder(Browse_Order::title);
    // Title order also gives 7, 2, so this checks that a new order does not bring back the records
    // the find left out.
    EXPECT_EQ(numbers(rows), (std::vector<int32_t>{7, 2}));
}

TEST_F(BrowseFind, HoldsAtMostSixteenBytesARecord) {
    Episode_Browse rows(strt, Live_Episodes(), 1);
    rows.setOrder(Browse_Order::title);
    rows.find("e");
    // Measured with an order and a find both in force. All three titles contain an e, so no row is
    // dropped, and the limit is 48 bytes.
    EXPECT_LE(rows.heldBytes(), 16u * 3);
}

// Choosing in the dialog, among records of equal numbers and equal titles.
class BrowseChoice : public BrowseEpisodes {
protected:
    void SetUp() override {
        BrowseEpisodes::SetUp();
        // Each inserted before those of its number: the list is second, first, then seven.
        first = add({5, "Same"});
        second = add({5, "Same"});
        seven = add({7, "Seven"});
        // Number 7 with no working record is a state that no choice in these tests leaves behind,
        // so any change made by the dialog can be seen.
        current_episode = 7;
        Working_Episode = nullptr;
    }
    void run(const Events& keys) { edit(Browse, keys); }
    // Queues the keys and then handles the command directly; a dialog it opens reads them before
    // handleEvent returns. The event is a named variable because handleEvent takes it by
    // reference.
    void edit(ushort c, const Events& keys) {
        script(h.term, keys);
        TEvent e = ::command(c);
        h.app->handleEvent(e);
        EXPECT_EQ(h.term->pending(), 0u);
    }

    // Named by the order of adding, not of the list, where second stands before first. Both have
    // number 5 and the same title, so the address is what tells them apart.
    Vekt_Episode* first;
    Vekt_Episode* second;
    Vekt_Episode* seven;
};

TEST_F(BrowseChoice, TheRowChosenIsTheRecordChangedAndDeleted) {
    // The rest of the test counts rows, so it stops here if the later record of a number is not
    // the first in the list.
    ASSERT_EQ(strt, second);
    // The list's second row: the first record added.
    run({key(kbTab), key(kbDown), key(kbEnter)});
    EXPECT_EQ(Working_Episode, first);
    EXPECT_EQ(current_episode, 5);
    // Tab passes from the number to the title. Had the command looked the record up by its number,
    // second would have been renamed.
    edit(ChangeEpisode, {key(kbTab), text("Renamed"), key(kbEnter)});
    EXPECT_STREQ(first->title, "Renamed");
    EXPECT_STREQ(second->title, "Same");
    edit(DeleteEpisode, {});
    // One 5 and the 7 remain; the next check shows that the 5 still there is second, so the chosen
    // record was the one deleted.
    EXPECT_EQ(numbersOf(strt), (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(strt, second);
    // The current number moves on to 7 although another record numbered 5 is still in the list.
    EXPECT_EQ(current_episode, 7);
}

// A choice in the chooser yields a number and not a record, so it has to end the hold that Browse
// had on one particular record.
TEST_F(BrowseChoice, AfterTheChooserTheFirstRecordOfTheNumberIsEditedAgain) {
    run({key(kbTab), key(kbDown), key(kbEnter)});
    ASSERT_EQ(Working_Episode, first);
    // The chooser's "Same" is the list's first record of that title, numbered 5.
    edit(SetCurrent, {key(kbHome), key(kbEnter)});
    EXPECT_EQ(current_episode, 5);
    // The change now goes by number 5, whose first record in the list is second. A Working_Episode
    // still pointing at first would rename the wrong one.
    edit(ChangeEpisode, {key(kbTab), text("Renamed"), key(kbEnter)});
    EXPECT_STREQ(second->title, "Renamed");
    EXPECT_STREQ(first->title, "Same");
}

TEST_F(BrowseChoice, AChooserCancelledKeepsTheRecordChosen) {
    run({key(kbTab), key(kbDown), key(kbEnter)});
    ASSERT_EQ(Working_Episode, first);
    edit(SetCurrent, {key(kbHome), key(kbEsc)});
    // Esc must leave the pointer as well as the number, or the change below would go to second.
    EXPECT_EQ(Working_Episode, first);
    edit(ChangeEpisode, {key(kbTab), text("Renamed"), key(kbEnter)});
    EXPECT_STREQ(first->title, "Renamed");
    EXPECT_STREQ(second->title, "Same");
}

// Each way of choosing is expected to give another record than the one before it, so a run that
// chose nothing would be noticed.
TEST_F(BrowseChoice, ChosenByEnterInTheFindDoubleClickOrOk) {
    // One episode left: Enter in the find line takes it.
    run({text("seven"), key(kbEnter)});
    EXPECT_EQ(Working_Episode, seven);
    // A double click on the second row: dialog (0, 0) one row down, list rows from 3.
    run({doubleClick(10, 1 + 3 + 1)});
    // Screen row 5 is meant: the dialog's top is on row 1, the find line on 2, the header on 3 and
    // the first record on 4.
    EXPECT_EQ(Working_Episode, first);
    // Enter in the find line with several left goes to the list; Enter there takes its row.
    run({text("same"), key(kbEnter), key(kbEnter)});
    // Two records match, so the first Enter just moves to the list, and the second takes its top
    // row.
    EXPECT_EQ(Working_Episode, second);
    // The OK button, by its letter.
    run({key(kbTab), key(kbCtrlPgDn), alt('k')});
    // Ctrl-PgDn goes to the last row, which is record 7, before Alt-K presses the button.
    EXPECT_EQ(Working_Episode, seven);
}

TEST_F(BrowseChoice, CancelChangesNothing) {
    // One way out is Esc, the other the Cancel button by its letter, after some more moving about.
    // Both come after a row other than the first was focused, which must not count as a choice.
    for (const Events& cancel : {Events{key(kbEsc)}, Events{key(kbTab), key(kbDown), alt('c')}}) {
        run({key(kbTab), key(kbDown), cancel});
        EXPECT_EQ(Working_Episode, nullptr);
        EXPECT_EQ(current_episode, 7);
    }
}

TEST_F(BrowseChoice, TheOrderAcceptedLastsForTheSession) {
    // Title order: Same, Same, Seven; then Esc, which keeps nothing.
    run({alt('o'), key(kbDown), key(kbEsc)});
    // The order was changed in the dialog, but Esc leaves the stored choice at 0, the number
    // order.
    EXPECT_EQ(Browse_Order_Choice, 0);
    run({alt('o'), key(kbDown), key(kbEnter)});
    EXPECT_EQ(Browse_Order_Choice, 1);
    const ScreenShot shown = browse({});
    // A newly opened dialog starts with the accepted order marked, not with Number.
    EXPECT_EQ(shown.text(9, 21, 20), " ( ) Number  (•) Tit");
}

} // namespace
