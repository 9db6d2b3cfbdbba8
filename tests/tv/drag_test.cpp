/*
 * Runs a dialog modally on a small screen and feeds it scripted mouse events, to check which parts
 * of its frame start a drag, how far the dialog can go and how it looks meanwhile. A test builds a
 * Drag, hands its events to run and compares the dialog's origin or the screen shots taken on the
 * way. Mouse events use screen coordinates and the origin uses desktop ones, which are one row
 * less.
 */
#include "support/events.h"
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using App = HeadlessApp<ShotOnF2<TApplication>>;

// A 30 x 10 screen: the desktop takes rows 1 to 8. The dialog, 16 x 4, starts at desktop
// (2, 1), screen (2, 2); its close icon is at screen columns 4 to 6 of row 2.
struct Drag {
    // The application is declared before the dialog, so it exists when the dialog is built and is
    // still there when the destructor frees the dialog.
    App h{30, 10};
    TDialog* dialog = new TDialog(TRect(2, 1, 18, 5), "T");

    // Runs the dialog modally through the events, then Esc; where it ended up.
    TPoint run(const Events& events) {
        script(h.term, events);
        // Esc has to come last: it ends the modal loop, which would otherwise run out of events.
        h.term->key(kbEsc);
        TProgram::deskTop->execView(dialog);
        return dialog->origin;
    }
    std::string desktop(const ScreenShot& shot) { return shot.text(TRect(0, 1, 30, 9)); }
    ~Drag() { TObject::destroy(dialog); }
};

TEST(Drag, TheTopFrameMovesTheDialogWithTheMouseWithinTheDesktop) {
    // The dialog moves by the mouse's own distance: from (10, 2) to (14, 5) is 4 columns and 3
    // rows, so (2, 1) becomes (6, 4). At the limits one cell stays in sight: 16 columns wide at
    // -15 leaves column 0, and row 7 is the last of the desktop's 8.
    const struct {
        const char* name;
        Events events;
        TPoint origin;
    } cases[] = {
        {"down and right", {press(10, 2), drag(14, 5), release(14, 5)}, {6, 4}},
        {"in steps", {press(10, 2), drag(11, 2), drag(12, 3), release(12, 3)}, {4, 2}},
        {"not above the desktop", {press(10, 2), drag(10, 0), release(10, 0)}, {2, 0}},
        {"one column left on the right", {press(10, 2), drag(60, 2), release(60, 2)}, {29, 1}},
        {"one column left on the left", {press(10, 2), drag(-20, 2), release(-20, 2)}, {-15, 1}},
        {"one row left at the bottom", {press(10, 2), drag(10, 30), release(10, 30)}, {2, 7}},
        {"the close icon does not drag", {press(5, 2), drag(9, 4), release(9, 4)}, {2, 1}},
        {"nor a side of the frame", {press(2, 3), drag(9, 5), release(9, 5)}, {2, 1}},
        {"nor the bottom line", {press(10, 5), drag(12, 7), release(12, 7)}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so that each starts from (2, 1).
        Drag d;
        EXPECT_EQ(d.run(c.events), c.origin);
    }
}

TEST(Drag, TheFrameIsASingleLineInTheIconsColourWhileDragged) {
    Drag d;
    // The first shot is taken with the button still down, the second after the release and before
    // the Esc that run adds.
    d.run({press(10, 2), drag(14, 5), shot(), release(14, 5), shot()});
    ASSERT_EQ(d.h.app->shots.size(), 2u);
    EXPECT_EQ(d.desktop(d.h.app->shots[0]), "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░┌─[■]─ T ──────┐░░░░░░░░\n"
                                            "░░░░░░│              │░░░░░░░░\n"
                                            "░░░░░░│              │░░░░░░░░\n"
                                            "░░░░░░└──────────────┘░░░░░░░░");
    EXPECT_EQ(d.h.app->shots[0].attrAt(6, 5), 0x7A);
    EXPECT_EQ(d.desktop(d.h.app->shots[1]), "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                            "░░░░░░╔═[■]═ T ══════╗░░░░░░░░\n"
                                            "░░░░░░║              ║░░░░░░░░\n"
                                            "░░░░░░║              ║░░░░░░░░\n"
                                            "░░░░░░╚══════════════╝░░░░░░░░");
    EXPECT_EQ(d.h.app->shots[1].attrAt(6, 5), 0x7F);
}

TEST(Drag, TheCloseIconStillEndsTheDialog) {
    Drag d;
    // Run is not used here because its Esc would also give cmCancel and hide a dead icon.
    script(d.h.term, {press(5, 2), release(5, 2)});
    EXPECT_EQ(TProgram::deskTop->execView(d.dialog), cmCancel);
}

} // namespace
