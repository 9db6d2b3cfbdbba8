/*
 * Builds the dialogs in an application on a headless terminal and checks their controls, transfer
 * sizes, first focus, painted text and reactions to events. Layout tests turn a dialog into lines
 * of text, in which "#n" is the nth control counted from 1, while controlsOf is indexed from 0.
 * Transfer sizes matter as much as positions, because a dialog exchanges its data with a plain
 * record byte by byte. Modal dialogs need their closing key or click queued before they are
 * started; the others are built without being run and are owned by Built until the test ends.
 */
#include "app/vektaris.h"
#include "records/catalogue_names.h"
#include "support/broadcast_answerer.h"
#include "support/catalogue/episode_builders.h"
#include "support/dialog_probe.h"
#include "support/events.h"
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/inputline.h"
#include "tv/memo.h"
#include "tv/scrollbar.h"
#include "ui/print_catalog_dialog.h"
#include "ui/tinplong.h"
#include "ui/vektdial.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using Lines = std::vector<std::string>;

// A dialog built by a TVektaris member, destroyed at the end of the test.
struct Built {
    // Takes ownership. Being a local of the test body, it destroys its dialog before the fixture
    // ends the application. Copies are forbidden because each copy would destroy the same dialog
    // again.
    explicit Built(TDialog* d) : dialog(d) {}
    ~Built() { TObject::destroy(dialog); }
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;
    TDialog* operator->() const { return dialog; }
    TDialog* dialog;
};

class Dialogs : public ::testing::Test {
protected:
    // What the screen shows of a row, without repainting.
    std::string shown(int x, int y, int width) { return ScreenShot(*h.term).text(x, y, width); }
    // Paints a dialog on the desktop, as it looks when it opens.
    void paint(TDialog* d) {
        // The dialog is taken off the desktop again because Built still owns it. Callers read the
        // screen after this returns, so nothing may repaint in between.
        TProgram::deskTop->insert(d);
        h.repaint();
        TProgram::deskTop->remove(d);
    }

    HeadlessApp<TVektaris> h;
};
} // namespace

TEST_F(Dialogs, AboutBoxLayout) {
    Built d(h.app->About_Dialog());
    EXPECT_EQ(layoutOf(d.dialog), (Lines{
                                      "Dialog (17,1,65,21) 'About'",
                                      "StaticText (15,2,28,3) 'The Vektaris'",
                                      "StaticText (14,3,30,4) 'Database Library'",
                                      "StaticText (12,5,33,6) 'Version 1.0'",
                                      "Button (19,17,29,19) 'O~K~' command 10 flags 1",
                                  }));
    // The focus is on the button, the only control here that can take it. Index 3 is the fourth
    // control listed.
    EXPECT_EQ(d->current, controlsOf(d.dialog)[3]);
    EXPECT_EQ(d->dataSize(), 0);
}

TEST_F(Dialogs, AboutRunsUntilClosedByOkEnterOrEsc) {
    for (ushort key : {kbEnter, kbEsc}) {
        // The key has to wait in the terminal beforehand: about() returns only once the box is
        // closed. Enter presses the default button and Esc cancels the dialog; an empty queue
        // afterwards shows that the key was used up.
        h.term->key(key);
        h.app->about();
        // The desktop origin is one row below the screen's top.
        EXPECT_EQ(shown(17 + 15, 1 + 1 + 2, 16), "The Vektaris    ") << key;
        EXPECT_EQ(shown(17 + 12, 1 + 1 + 5, 11), "Version 1.0") << key;
        EXPECT_EQ(h.term->pending(), 0u);
    }
    // Column 21 and row 17 of the dialog lie within the button, which spans columns 19 to 28 from
    // row 17.
    h.term->click(17 + 21, 1 + 1 + 17);
    h.app->about();
    EXPECT_EQ(h.term->pending(), 0u);
}

TEST_F(Dialogs, StatisticsBoxLayout) {
    // The leading mark makes a static text centre its line; it is part of the string passed in,
    // and so of the expected layout, but takes no column on the screen.
    char count[] = {centreMark, '3', 0};
    char total[] = {centreMark, '$', '3', '5', 0};
    Built d(h.app->Stats_Dialog(count, total));
    EXPECT_EQ(layoutOf(d.dialog),
              (Lines{
                  "Dialog (13,4,67,18) 'Library Statistics'",
                  "Button (20,11,30,13) 'O~K~' command 10 flags 1",
                  "StaticText (3,2,51,3) 'The total number of episodes in the database is:'",
                  "StaticText (9,7,47,8) 'The total price of your collection is:'",
                  "StaticText (14,4,33,5) '" + std::string(count) + "'",
                  "StaticText (14,9,36,10) '" + std::string(total) + "'",
              }));
    EXPECT_EQ(d->current, controlsOf(d.dialog)[0]);
    // Inside the 54-column box and clear of its frame.
    for (TView* v : controlsOf(d.dialog)) {
        // The box is 67 - 13 = 54 columns wide, so its frame is in columns 0 and 53. The right
        // bound is exclusive, so 53 is the largest that stays clear.
        EXPECT_GE(v->getBounds().a.x, 1);
        EXPECT_LE(v->getBounds().b.x, 53);
    }
}

TEST_F(Dialogs, StatisticsShowCountAndTotalAtTheirColumns) {
    // Screen position of the dialog's interior origin: desktop (13, 4) one row down.
    const int x0 = 13, y0 = 5;
    // Columns follow from centring, with the odd space rounded down. The count's field starts at
    // 14 and is 19 wide: "12" leaves 17, half is 8, so it starts at 22. The total's field is 22
    // wide: "$35" leaves 19, half is 9, giving 23. The two largest prices add up to 4294967294 and
    // a negative total must keep its sign, so the sum has to be wider than 32 bits.
    const struct {
        std::vector<int32_t> prices;
        const char* count;
        int countColumn; // in the dialog
        const char* total;
        int totalColumn;
    } cases[] = {
        {{}, "0", 23, "$0", 24},
        {{10, 0, 25}, "3", 23, "$35", 23},
        {std::vector<int32_t>(12, 1), "12", 22, "$12", 23},
        {std::vector<int32_t>(300, 200), "300", 22, "$60000", 22},
        {{1000, 234}, "2", 23, "$1234", 22},
        {{-5, 2}, "2", 23, "$-3", 23},
        {std::vector<int32_t>(1000, 1), "1000", 21, "$1000", 22},
        {{INT32_MAX, INT32_MAX}, "2", 23, "$4294967294", 19},
        {{INT32_MIN}, "1", 23, "$-2147483648", 19},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.total);
        TestList list;
        // The episodes all get the same number, as only their count and prices matter here.
        for (int32_t price : k.prices)
            list.add(1)->price = price;
        h.term->key(kbEnter);
        h.app->statistics(list.strt);
        const std::string count = k.count, total = k.total;
        // One column more is read on each side and must be blank, so a text that is shifted, or
        // longer than expected, does not match.
        EXPECT_EQ(shown(x0 + k.countColumn - 1, y0 + 4, int(count.size()) + 2), " " + count + " ");
        EXPECT_EQ(shown(x0 + k.totalColumn - 1, y0 + 9, int(total.size()) + 2), " " + total + " ");
        EXPECT_EQ(shown(x0 + 3, y0 + 2, 48), "The total number of episodes in the database is:");
        EXPECT_EQ(shown(x0 + 9, y0 + 7, 38), "The total price of your collection is:");
    }
}

TEST_F(Dialogs, SeriesChooserLayout) {
    Built d(h.app->New_Series());
    EXPECT_EQ(layoutOf(d.dialog),
              (Lines{
                  "Dialog (20,5,61,17) 'Change Series'",
                  "RadioButtons (9,3,34,8) [The Original Series|The Animated Series|The Outer "
                  "Reach|Harbor Station|Wayfarer]",
                  "Label (5,2,37,3) 'What series do you want to use?' for #1",
                  "Button (8,9,18,11) 'O~K~' command 10 flags 1",
                  "Button (25,9,35,11) '~C~ancel' command 11 flags 0",
              }));
    EXPECT_EQ(d->current, controlsOf(d.dialog)[0]);
    EXPECT_EQ(d->dataSize(), sizeof(Series_Info));
    // The choice travels as one 16-bit number, the value of the radio buttons. Label and buttons
    // add nothing to the record.
    EXPECT_EQ(d->dataSize(), 2);
    paint(d.dialog);
    // One column of five rows, the first marked.
    EXPECT_EQ(shown(20 + 9, 6 + 3, 25), " (•) The Original Series ");
    // The fifth item is on row 3 + 4 = 7 of the dialog, and the dialog's top is on screen row 6.
    EXPECT_EQ(shown(20 + 9, 6 + 7, 25), " ( ) Wayfarer            ");
}

namespace {
// The controls of the episode dialogs beyond those every dialog uses.
std::string describeEntryControl(const TDialog* d, TView* v) {
    // Number fields are tested for before plain input lines: one that also counts as a TInputLine
    // would otherwise be described without its limits and options. A null label is spelled out
    // because it cannot be appended to a string.
    if (auto* n = dynamic_cast<TInputLong*>(v))
        return "InputLong " + boundsOf(v) + " maxLen " + std::to_string(n->maxLen) + " " +
               std::to_string(n->lLim) + ".." + std::to_string(n->uLim) + " options " +
               std::to_string(n->ilOptions) + " '" + (n->label ? n->label : "(null)") + "'";
    if (auto* i = dynamic_cast<TInputLine*>(v))
        return "InputLine " + boundsOf(v) + " maxLen " + std::to_string(i->maxLen);
    if (dynamic_cast<TScrollBar*>(v))
        return "ScrollBar " + boundsOf(v);
    // The scroll bars are named by their place in the dialog, so a memo tied to the wrong bar, or
    // with its two bars exchanged, changes the text.
    if (auto* m = dynamic_cast<TMemo*>(v))
        return "Memo " + boundsOf(v) + " bufSize " + std::to_string(m->bufSize) + " h " +
               numberOf(d, m->hScrollBar) + " v " + numberOf(d, m->vScrollBar);
    if (auto* l = dynamic_cast<TMyListBox*>(v))
        return "MyListBox " + boundsOf(v) + " columns " + std::to_string(l->numCols) + " bar " +
               numberOf(d, l->vScrollBar);
    // An empty text says that the control is none of the kinds above.
    return "";
}

Lines entryLayoutOf(const TDialog* d) {
    return layoutOf(d, [d](TView* v) { return describeEntryControl(d, v); });
}

std::string characterItems(int series) {
    std::string s;
    for (int i = 0; i < characterCount; i++)
        s += (i > 0 ? "|" : "") + std::string(seriesTable[series - 1].characters[i]);
    // Series are numbered from 1 and the table from 0. The names are joined as layoutOf shows the
    // items of a cluster.
    return "[" + s + "]";
}
} // namespace

TEST_F(Dialogs, EpisodeDialogLayoutForEachSeries) {
    for (int series = 1; series <= seriesCount; series++) {
        SCOPED_TRACE(series);
        Built d(h.app->Episode_Dialog(series));
        EXPECT_EQ(entryLayoutOf(d.dialog),
                  (Lines{
                      "Dialog (3,0,77,22) 'Add / Edit An Episode'",
                      "InputLong (3,2,11,3) maxLen 6 1..1000 options 0 'Episode No:'",
                      "Label (2,1,14,2) 'Episode No:' for #1",
                      "InputLine (20,2,72,3) maxLen 50",
                      "Label (19,1,34,2) 'Episode Title:' for #3",
                      "InputLine (3,5,33,6) maxLen 28",
                      "Label (2,4,12,5) 'Director:' for #5",
                      "InputLine (38,5,68,6) maxLen 28",
                      "Label (37,4,45,5) 'Writer:' for #7",
                      "CheckBoxes (3,8,23,17) " + characterItems(series),
                      "Label (2,7,20,8) 'Major Characters:' for #9",
                      "InputLine (25,8,45,9) maxLen 18",
                      "Label (24,7,34,8) 'Air Date:' for #11",
                      "InputLong (25,11,33,12) maxLen 6 0..200 options 0 'Price / Value:'",
                      "Label (24,10,41,11) 'Price / Value $:' for #13",
                      "CheckBoxes (48,8,72,12) [VHS - Original|VHS - Copy|Laserdisc|Digital "
                      "Video Disc]",
                      "Label (47,7,60,8) 'Video Format' for #15",
                      "InputLong (34,13,42,14) maxLen 6 0..2147 options 2 'Counter:'",
                      "Label (24,13,33,14) 'Counter:' for #17",
                      "CheckBoxes (55,12,72,15) [SP|LP|EP|CAV|CLV]",
                      "Label (47,12,54,13) 'Speed:' for #19",
                      "ScrollBar (71,16,72,20)",
                      "ScrollBar (25,20,71,21)",
                      "Memo (25,16,71,20) bufSize 525 h #22 v #21",
                      "Label (24,15,42,16) 'Episode Abstract:' for #23",
                      "Button (3,19,13,21) 'O~K~' command 10 flags 1",
                      "Button (14,19,24,21) '~C~ancel' command 11 flags 0",
                  }));
        // The controls' sizes add up to the record in the order they were inserted: 4 + 51 + 29 +
        // 29 + 2 + 19 + 4 + 2 + 4 + 2 + 527 = 673. Each text takes one byte more than its maxLen,
        // and the memo two more than its buffer, for the length. Exchanging two controls can keep
        // this total and still put data into the wrong fields, which is why the layout above lists
        // them in order.
        EXPECT_EQ(d->dataSize(), episodeDataSize);
        EXPECT_EQ(d->current, controlsOf(d.dialog)[0]);
    }
}

TEST_F(Dialogs, TheSeriesCharacterListsDifferWhereTheyShould) {
    // Table index 0 is series 1. The first two series share seven names and differ in the last
    // two.
    for (int i = 0; i < 7; i++)
        EXPECT_STREQ(seriesTable[0].characters[i], seriesTable[1].characters[i]) << i;
    for (int i = 7; i < 9; i++)
        EXPECT_STRNE(seriesTable[0].characters[i], seriesTable[1].characters[i]) << i;
    EXPECT_STREQ(seriesTable[2].characters[7], seriesTable[3].characters[7]);
    EXPECT_STREQ(seriesTable[0].characters[8], "Lt. Orme");
    EXPECT_STREQ(seriesTable[4].characters[0], "Capt. Hollis");
}

TEST_F(Dialogs, EpisodeDialogForAnUnknownSeriesKeepsTheRecordLayout) {
    Built d(h.app->Episode_Dialog(6));
    EXPECT_EQ(d->dataSize(), episodeDataSize);
    EXPECT_EQ(entryLayoutOf(d.dialog)[9], "CheckBoxes (3,8,23,17) []");
}

TEST_F(Dialogs, EpisodeDialogTabsThroughItsThirteenControlsInOrder) {
    Built d(h.app->Episode_Dialog(1));
    const std::vector<TView*> c = controlsOf(d.dialog);
    TProgram::deskTop->insert(d.dialog);
    // Numbers within their limits, so that Tab may leave them.
    char number[] = {0x07, 0, 0, 0};
    // The four bytes are the number 7, low byte first, which lies within both 1..1000 and 0..200.
    // The counter needs no value, since it opens at 0 and its limits allow that.
    c[0]->setData(number);
    c[12]->setData(number);
    // Control numbers count from 1. The gaps are labels and the two scroll bars, which Tab passes
    // over; the final 1 checks that the focus returns to the start.
    const std::vector<int> order = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 23, 25, 26, 1};
    for (size_t i = 0; i < order.size(); i++) {
        EXPECT_EQ(d->current, c[order[i] - 1]) << "step " << i;
        TEvent e = key(kbTab);
        d->handleEvent(e);
    }
    TProgram::deskTop->remove(d.dialog);
}

TEST_F(Dialogs, EpisodeDialogOpensEmptyWithTheCounterAtZero) {
    Built d(h.app->Episode_Dialog(1));
    paint(d.dialog);
    // The dialog's interior on the screen: desktop (3, 0) one row down.
    auto field = [&](int x, int y, int w) { return shown(3 + x, 1 + y, w); };
    EXPECT_EQ(field(3, 2, 8), std::string(8, ' '));
    EXPECT_EQ(field(34, 13, 8), " 0      ");
    EXPECT_EQ(field(3, 8, 20), " [ ] Capt. Dorran   ");
    // Five speeds in three rows make two columns, filled downwards: SP, LP, EP, then CAV and CLV.
    // The third row therefore has nothing beside EP.
    EXPECT_EQ(field(55, 12, 17), " [ ] SP  [ ] CAV ");
    EXPECT_EQ(field(55, 14, 17), " [ ] EP          ");
    Vekt_Episode record{};
    // A pattern other than zero tells bytes that the dialog wrote from bytes it never touched; in
    // a cleared record the zeros checked below would prove nothing.
    std::memset(&record, 0x55, sizeof record);
    d->getData(&record);
    // EXPECT_EQ takes its arguments by reference. The unary plus hands it a temporary copy, not
    // the member itself, which need not be aligned in this record.
    EXPECT_EQ(+record.episode_no, 0);
    EXPECT_STREQ(record.title, "");
    EXPECT_EQ(+record.stars, 0);
    EXPECT_EQ(+record.tape_counter, 0);
    EXPECT_EQ(+record.Abstract_Size, 0);
    // The last byte must be overwritten even though the text is empty, so that no old data stays
    // behind the abstract.
    EXPECT_EQ(record.Abstract[abstractCapacity - 1], 0);
    // The link lies beyond the transfer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record.next), uintptr_t(0x5555555555555555ull));
}

TEST_F(Dialogs, EpisodeChooserLayout) {
    Built d(h.app->Change_Current_Episode());
    EXPECT_EQ(entryLayoutOf(d.dialog), (Lines{
                                           "Dialog (10,1,70,22) 'Vektaris Episode List'",
                                           "ScrollBar (55,3,56,17)",
                                           "MyListBox (5,3,55,17) columns 1 bar #1",
                                           "Label (17,2,42,3) 'Please Choose An Episode' for #2",
                                           "Button (23,18,33,20) 'O~K~' command 10 flags 1",
                                       }));
    EXPECT_EQ(d->current, controlsOf(d.dialog)[1]);
    // Only the list transfers data; the scroll bar, label and button have none.
    EXPECT_EQ(d->dataSize(), sizeof(TListBoxRec));
}

TEST_F(Dialogs, ChooserListAnnouncesADoubleClickInsteadOfTrackingIt) {
    Built d(h.app->Change_Current_Episode());
    auto* listener = new BroadcastAnswerer(cmListItemSelected);
    // The dialog owns the listener from here on and destroys it with its other views. It goes in
    // after the controls, so the list is still at index 1.
    d->insert(listener);
    TMyListBox* list = static_cast<TMyListBox*>(controlsOf(d.dialog)[1]);
    // Mouse events carry screen positions, hence makeGlobal; the last argument marks the press as
    // a double click. No release follows, so the list has to act on this one event, name itself in
    // the broadcast and clear the event.
    TEvent e = press(list->makeGlobal({2, 0}), true);
    list->handleEvent(e);
    EXPECT_EQ(listener->lastHeard(), list);
    EXPECT_EQ(e.what, evNothing);
}

TEST_F(Dialogs, PrintDialogLayout) {
    // These six controls come first in both forms, so their numbers do not depend on the printer,
    // and the destination, if there is one, is #7.
    const Lines common{
        "InputLine (3,3,49,4) maxLen 79",
        "Label (2,2,13,3) 'File name:' for #1",
        "RadioButtons (3,6,23,8) [Plain text|CSV]",
        "Label (2,5,10,6) 'Format:' for #3",
        "RadioButtons (26,6,49,8) [Episode number|Title]",
        "Label (25,5,32,6) 'Order:' for #5",
    };
    // A printer adds the destination, which makes the box 15 rows high instead of 12 and moves the
    // buttons from row 9 to row 12. Without one, the transfer ends just before the destination
    // field, so the record keeps whatever value it had there. That works only while destination
    // comes after the other transferred fields.
    const struct {
        const char* printer;
        const char* dialog;
        Lines after;
        size_t dataSize;
    } cases[] = {
        {nullptr,
         "Dialog (14,4,66,16) 'Print Catalog'",
         {"Button (14,9,24,11) 'O~K~' command 10 flags 1",
          "Button (28,9,38,11) '~C~ancel' command 11 flags 0"},
         offsetof(Print_Options, destination)},
        {"lp",
         "Dialog (14,3,66,18) 'Print Catalog'",
         {"RadioButtons (3,10,49,11) [File|Printer (lp), plain text]",
          "Label (2,9,15,10) 'Destination:' for #7",
          "Button (14,12,24,14) 'O~K~' command 10 flags 1",
          "Button (28,12,38,14) '~C~ancel' command 11 flags 0"},
         sizeof(Print_Options)},
    };
    for (const auto& k : cases) {
        // A null printer is a case of its own, so it needs a substitute text for the trace.
        SCOPED_TRACE(k.printer != nullptr ? k.printer : "no printer");
        Built d(Print_Dialog("vektaris", k.printer));
        Lines expected{k.dialog};
        expected.insert(expected.end(), common.begin(), common.end());
        expected.insert(expected.end(), k.after.begin(), k.after.end());
        EXPECT_EQ(entryLayoutOf(d.dialog), expected);
        EXPECT_EQ(d->current, controlsOf(d.dialog)[0]);
        EXPECT_EQ(d->dataSize(), k.dataSize);
    }
}
