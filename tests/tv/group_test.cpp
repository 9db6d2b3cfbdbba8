/*
 * Exercises view groups, dialogs, screen output and event routing on a headless terminal. Tests
 * queue input on the terminal first and then enter a modal loop or fetch events, since nothing can
 * be typed once the loop runs. Probe controls stand in for real ones and report through a shared
 * log, their fill byte and the cells they paint. The tests destroy their own dialogs, as a modal
 * run leaves them alive.
 */
#include "support/events.h"
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A control that takes `bytes` of the data record, can refuse to be valid, and
// records what reaches it.
class Probe : public TView {
public:
    Probe(const TRect& r, ushort bytes, std::vector<std::string>* log = nullptr,
          const char* tag = "")
        : TView(r), bytes(bytes), log(log), tag(tag) {
        // The first flag lets the group make the probe current; the mask is what lets the
        // cmDefault broadcast reach handleEvent.
        options |= ofSelectable;
        eventMask |= evBroadcast;
    }
    ushort dataSize() override { return bytes; }
    // A probe writes its one fill byte over its whole share of the record and reads back only the
    // first, so a wrong offset shows up as a neighbour's number.
    void getData(void* rec) override { std::memset(rec, fill, bytes); }
    void setData(void* rec) override {
        if (bytes > 0)
            fill = *static_cast<uchar*>(rec);
    }
    Boolean valid(ushort command) override {
        // Checks with cmValid stay out of the log, so it lists only what a closing command asked.
        // They still use up a refusal below.
        if (log != nullptr && command != cmValid)
            log->push_back(std::string("valid ") + tag);
        // Refuse counts down: with 1, the first call says False and the next one True.
        return refuse == 0 ? True : (refuse--, False);
    }
    void handleEvent(TEvent& e) override {
        TView::handleEvent(e);
        if (log != nullptr && e.what == evBroadcast && e.message.command == cmDefault)
            log->push_back(std::string("default ") + tag);
    }
    void draw() override { writeChar(0, 0, 'P', 0x4E, size.x); }

    ushort bytes;
    std::vector<std::string>* log;
    const char* tag;
    uchar fill = 0;
    int refuse = 0;
};

using App = HeadlessApp<TApplication>;

// The log is kept by pointer, so it must outlive the dialog. Destroying the dialog destroys the
// probes in it too.
TDialog* threeProbes(Probe*& a, Probe*& b, Probe*& c, std::vector<std::string>* log = nullptr) {
    auto* d = new TDialog(TRect(10, 3, 50, 13), "Probe");
    d->insert(a = new Probe(TRect(2, 2, 10, 3), 1, log, "a"));
    d->insert(b = new Probe(TRect(2, 4, 10, 5), 2, log, "b"));
    d->insert(c = new Probe(TRect(2, 6, 10, 7), 3, log, "c"));
    return d;
}

TEST(Group, InsertingMakesTheLastSelectableViewCurrentAndSelectNextWrapsToTheFirst) {
    App h;
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c);
    EXPECT_EQ(d->current, c);
    // False steps in insertion order, so from the last view it wraps to the first; True steps the
    // other way.
    d->selectNext(False);
    EXPECT_EQ(d->current, a);
    d->selectNext(True);
    EXPECT_EQ(d->current, c);
    TObject::destroy(d);
}

TEST(Group, TabAndShiftTabWalkInsertionOrderInAModalDialog) {
    App h;
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c);
    // Insertion left the last probe current; this starts the walk at the first.
    d->selectNext(False);
    std::vector<TView*> seen;
    struct Watch : TView {
        Watch(std::vector<TView*>& s, TDialog* d) : TView(TRect(0, 0, 0, 0)), seen(s), dialog(d) {
            // Post-processing hands this view the keys that the focused probe left alone. It is
            // empty and not selectable, so it neither shows nor joins the Tab order.
            options |= ofPostProcess;
        }
        void handleEvent(TEvent& e) override {
            if (e.what == evKeyDown && e.keyDown.keyCode == kbF2) {
                seen.push_back(dialog->current);
                clearEvent(e);
            }
        }
        std::vector<TView*>& seen;
        TDialog* dialog;
    };
    d->insert(new Watch(seen, d));
    // Each F2 records the current probe between two moves: a, Tab to b, Tab to c, Tab round to a,
    // Shift-Tab back to c.
    for (ushort k : {kbF2, kbTab, kbF2, kbTab, kbF2, kbTab, kbF2, kbShiftTab, kbF2})
        h.term->key(k);
    h.term->key(kbEsc);
    EXPECT_EQ(TProgram::deskTop->execView(d), cmCancel);
    EXPECT_EQ(seen, (std::vector<TView*>{a, b, c, a, c}));
    TObject::destroy(d);
}

TEST(Group, DataTransferWalksSubviewsInInsertionOrder) {
    App h;
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c);
    EXPECT_EQ(d->dataSize(), 6);
    // The shares are 1, 2 and 3 bytes, so the probes read from offsets 0, 1 and 3.
    uchar in[6] = {1, 2, 2, 3, 3, 3};
    d->setData(in);
    EXPECT_EQ(a->fill, 1);
    EXPECT_EQ(b->fill, 2);
    EXPECT_EQ(c->fill, 3);
    a->fill = 7;
    uchar out[6] = {};
    d->getData(out);
    EXPECT_EQ(std::vector<uchar>(out, out + 6), (std::vector<uchar>{7, 2, 2, 3, 3, 3}));
    TObject::destroy(d);
}

TEST(Group, ARefusedOkKeepsTheDialogOpenAndValidAsksTheLastInsertedFirst) {
    App h;
    std::vector<std::string> log;
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c, &log);
    // The first OK stops at b, so a is never asked and the dialog stays open; the second passes
    // all three. That makes two log entries and then three.
    b->refuse = 1;
    const TEvent ok = command(cmOK);
    h.term->push(ok);
    h.term->push(ok);
    EXPECT_EQ(TProgram::deskTop->execView(d), cmOK);
    EXPECT_EQ(log,
              (std::vector<std::string>{"valid c", "valid b", "valid c", "valid b", "valid a"}));
    EXPECT_EQ(h.term->pending(), 0u);
    TObject::destroy(d);
}

TEST(Group, CancelNeedsNoValidation) {
    App h;
    std::vector<std::string> log;
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c, &log);
    // Any question put to this probe would be refused and logged, so an empty log shows that Esc
    // asked nobody.
    a->refuse = 5;
    h.term->key(kbEsc);
    EXPECT_EQ(TProgram::deskTop->execView(d), cmCancel);
    EXPECT_TRUE(log.empty());
    TObject::destroy(d);
}

TEST(Group, EnterBroadcastsDefaultToEveryControl) {
    App h;
    std::vector<std::string> log;
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c, &log);
    h.term->key(kbEnter);
    h.term->key(kbEsc);
    TProgram::deskTop->execView(d);
    EXPECT_EQ(log, (std::vector<std::string>{"default c", "default b", "default a"}));
    TObject::destroy(d);
}

TEST(Group, ValidViewRefusesNullAndInvalidViewsAndDestroysThem) {
    App h;
    EXPECT_EQ(h.app->validView(nullptr), nullptr);
    Probe *a, *b, *c;
    TDialog* d = threeProbes(a, b, c);
    EXPECT_EQ(h.app->validView(d), d);
    struct Invalid : TDialog {
        Invalid(bool* gone) : TDialog(TRect(0, 0, 20, 6), "x"), gone(gone) {}
        ~Invalid() override { *gone = true; }
        Boolean valid(ushort) override { return False; }
        bool* gone;
    };
    bool gone = false;
    // The refused dialog is already destroyed when this returns, so the test must not free it
    // again; the accepted one still belongs to the test.
    EXPECT_EQ(h.app->validView(new Invalid(&gone)), nullptr);
    EXPECT_TRUE(gone);
    TObject::destroy(d);
}

TEST(Screen, DesktopFillsTheScreenBetweenTheTopAndBottomLines) {
    App h;
    h.repaint();
    EXPECT_EQ(h.term->charAt(0, 1), 0xB0);
    // Column 79, row 23 is the desktop's last cell on the 80 by 25 screen; row 24 is the bottom
    // line.
    EXPECT_EQ(h.term->attrAt(79, 23), 0x71);
    EXPECT_EQ(h.term->charAt(0, 24), ' ');
}

TEST(Screen, AnActiveDialogHasADoubleFrameTitleAndCloseIcon) {
    HeadlessApp<ShotOnF2<TApplication>> h;
    auto* d = new TDialog(TRect(10, 3, 30, 8), "Hi");
    h.term->key(kbF2);
    h.term->key(kbEsc);
    TProgram::deskTop->execView(d);
    ASSERT_EQ(h.app->shots.size(), 1u);
    // The dialog takes screen rows 4 to 8 from column 10.
    const ScreenShot& shot = h.app->shots[0];
    for (auto [row, expected] : std::vector<std::pair<int, std::string>>{
             {0, "╔═[■]═══ Hi ═══════╗"}, {1, "║                  ║"}, {4, "╚══════════════════╝"}})
        EXPECT_EQ(shot.text(10, 4 + row, 20), expected) << row;
    EXPECT_EQ(h.term->attrAt(10, 4), 0x7F);
    // Column 13 is the square inside the brackets of the close icon, which has its own colour in
    // the frame.
    EXPECT_EQ(h.term->attrAt(13, 4), 0x7A);
    EXPECT_EQ(h.term->attrAt(15, 5), 0x70);
    TObject::destroy(d);
}

// The shadow lies two columns right and one row down. For columns 10 to 29 and rows 4 to 8 it
// takes columns 30 and 31 from row 5, and row 9 from column 12 to 31.
TEST(Screen, ShadowDarkensTheCellsRightAndBelowAndKeepsTheirCharacters) {
    App h;
    auto* d = new TDialog(TRect(10, 3, 30, 8), "Hi");
    TProgram::deskTop->insert(d);
    h.repaint();
    // The dialog occupies screen rows 4..8 and columns 10..29.
    EXPECT_EQ(h.term->attrAt(30, 5), palette::shadow);
    EXPECT_EQ(h.term->attrAt(31, 9), palette::shadow);
    EXPECT_EQ(h.term->charAt(31, 9), 0xB0);
    EXPECT_EQ(h.term->attrAt(12, 9), palette::shadow);
    // These three cells touch the shadow from outside: left of its start, above it and to its
    // right. They keep the desktop's colour.
    EXPECT_EQ(h.term->attrAt(11, 9), 0x71);
    EXPECT_EQ(h.term->attrAt(30, 4), 0x71);
    EXPECT_EQ(h.term->attrAt(32, 5), 0x71);
    TObject::destroy(d);
}

TEST(Screen, APassiveFrameIsSingleLinedWithoutCloseIcon) {
    App h;
    auto* d = new TDialog(TRect(10, 3, 30, 8), "Hi");
    d->setState(sfActive, False);
    TProgram::deskTop->insert(d);
    // Inserting the dialog makes it active again, so the state has to be cleared a second time
    // before painting.
    d->setState(sfActive, False);
    std::string top = h.line(4);
    EXPECT_NE(top.find("┌─────── Hi ───────┐"), std::string::npos) << top;
    EXPECT_EQ(h.term->attrAt(10, 4), 0x70);
    TObject::destroy(d);
}

TEST(Screen, TheCloseIconEndsAModalDialogWithCancel) {
    App h;
    auto* d = new TDialog(TRect(10, 3, 30, 8), "Hi");
    h.term->click(13, 4);
    EXPECT_EQ(TProgram::deskTop->execView(d), cmCancel);
    TObject::destroy(d);
}

TEST(Screen, ResizeRepaintsAtTheNewSizeAndASmallTerminalClipsDialogs) {
    App h;
    auto* d = new TDialog(TRect(3, 0, 77, 22), "Big");
    TProgram::deskTop->insert(d);
    h.term->resize(30, 8);
    h.term->key(kbF2);
    TEvent e;
    // One call takes in the resize and goes on to return the key queued after it, so the new sizes
    // can be checked right away.
    h.app->getEvent(e);
    EXPECT_EQ(e.keyDown.keyCode, kbF2);
    EXPECT_EQ(h.app->size.x, 30);
    EXPECT_EQ(TProgram::deskTop->size.y, 6);
    h.repaint();
    EXPECT_EQ(ScreenShot(*h.term).text(0, 1, 3), "░░░");
    // Screens with no room for a desktop must be survived on the way to a large one. The desktop
    // then gets 40 rows less the top and bottom lines, 38.
    h.term->resize(1, 1);
    h.term->resize(0, 0);
    h.term->resize(120, 40);
    h.term->key(kbF2);
    h.app->getEvent(e);
    h.repaint();
    EXPECT_EQ(TProgram::deskTop->size.y, 38);
    EXPECT_EQ(h.term->charAt(119, 38), 0xB0);
    // The dialog was clipped while the screen was small, never shrunk.
    EXPECT_EQ(d->getBounds(), TRect(3, 0, 77, 22));
    TObject::destroy(d);
}

TEST(Screen, OnlyChangedCellsAreSentToTheTerminal) {
    App h;
    h.repaint();
    // The counter only runs on, so the test compares differences. The probe is 3 cells wide and 1
    // high, and its letter and colour both differ from the desktop's, which makes 3 cells.
    size_t before = h.term->cellsWritten;
    h.repaint();
    EXPECT_EQ(h.term->cellsWritten, before);
    auto* p = new Probe(TRect(5, 5, 8, 6), 0);
    TProgram::deskTop->insert(p);
    h.repaint();
    EXPECT_EQ(h.term->cellsWritten - before, 3u);
    TObject::destroy(p);
}

TEST(Events, MouseGoesToTheTopmostViewUnderThePointer) {
    App h;
    std::vector<std::string> log;
    struct Clicked : Probe {
        using Probe::Probe;
        void handleEvent(TEvent& e) override {
            if (e.what == evMouseDown) {
                log->push_back(tag);
                clearEvent(e);
            }
        }
    };
    auto* d = new TDialog(TRect(10, 3, 50, 13), "x");
    d->insert(new Clicked(TRect(2, 2, 10, 3), 0, &log, "under"));
    d->insert(new Clicked(TRect(5, 2, 12, 3), 0, &log, "over"));
    // The dialog's corner is at screen (10, 4), so column 17 is its column 7, where both views
    // lie, and the later insertion is on top. Column 13 is its column 3, which only the lower view
    // covers.
    h.term->click(17, 6);
    h.term->click(13, 6);
    h.term->key(kbEsc);
    TProgram::deskTop->execView(d);
    EXPECT_EQ(log, (std::vector<std::string>{"over", "under"}));
    TObject::destroy(d);
}

TEST(Events, AnEmptyScriptFailsLoudlyInsteadOfWaiting) {
    App h;
    auto* d = new TDialog(TRect(10, 3, 50, 13), "x");
    // The exception leaves the modal loop midway, so the dialog still has to be destroyed below.
    EXPECT_THROW(TProgram::deskTop->execView(d), TScriptExhausted);
    TObject::destroy(d);
}

TEST(Events, QuitEndsTheApplicationRun) {
    App h;
    h.term->push(command(cmQuit));
    h.app->run();
    EXPECT_EQ(h.term->pending(), 0u);
}

} // namespace
