/*
 * Checks how a TButton draws itself and when it acts, by putting buttons in a dialog on an
 * in-memory terminal. A test calls build, feeds in a key, a click or a broadcast, then compares
 * cells and attributes or the event that was posted. Mouse tests queue the release before the
 * press, because mouseDown returns only when the button has finished tracking. ModalButtons runs
 * the dialog's own event loop instead, with its keys queued beforehand.
 */
#include "support/dialog_fixture.h"
#include "support/stand_in_control.h"
#include "tv/button.h"

#include <functional>
#include <ostream>

namespace {

constexpr ushort cmProbe = 200;

class Button : public DialogFixture {
protected:
    // A field, OK (default) and Cancel; the focus is left on the field.
    void build(bool fieldEdits = false, ushort okFlags = bfDefault) {
        // An editing field clears key events that carry a character, so the buttons get no turn at
        // them after it; a field that does not edit leaves them.
        dialog->insert(field = new StandInControl(TRect(5, 2, 15, 3), fieldEdits));
        dialog->insert(ok = new TButton(TRect(5, 5, 15, 7), "O~K~", cmOK, okFlags));
        dialog->insert(cancel = new TButton(TRect(20, 5, 30, 7), "~C~ancel", cmCancel, bfNormal));
        show();
        // Done last, so that OK starts as a default button without the focus: face 0x2B, not 0x2F.
        field->focus();
    }
    // Column 1 is the first cell of a raised face. Column 0 shows the dialog behind it, and the
    // titles from build start at column 2 or later, so this reads the face's colour and not a
    // letter's.
    uchar faceAttr(TButton* b) { return attrAt(b, 1, 0); }
    void expectCommand(ushort command, TButton* from) {
        TEvent e = posted();
        EXPECT_EQ(e.what, evCommand);
        EXPECT_EQ(e.message.command, command);
        EXPECT_EQ(e.message.infoPtr, from);
    }
    void expectNothingPosted() { EXPECT_EQ(posted().what, evNothing); }
    // Queues a button-up for a press to read while it tracks the mouse. Call it before mouseDown:
    // a press that finds no event left throws TScriptExhausted.
    void release(TButton* b, int x, int y) {
        TPoint g = global(b, x, y);
        h.term->mouse(evMouseUp, g.x, g.y, 0);
    }

    StandInControl* field = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
};

TEST_F(Button, LaysOutFaceTitleAndShadow) {
    build();
    // The 10 by 2 view holds an 8-cell face in columns 1 to 8, with the shadow in column 9 and
    // along row 1. OK is centred on columns 4 and 5, and the tildes make K the hot letter, hence
    // the 0x2E at column 5.
    EXPECT_EQ(h.text(ok), "    OK   ▄\n"
                          "  ▀▀▀▀▀▀▀▀");
    EXPECT_EQ(attrs(ok, 0),
              (std::vector<int>{0x70, 0x2B, 0x2B, 0x2B, 0x2B, 0x2E, 0x2B, 0x2B, 0x2B, 0x70}));
    EXPECT_EQ(attrs(ok, 1), std::vector<int>(10, 0x70));
    EXPECT_EQ(row(cancel, 0), "  Cancel ▄");
    EXPECT_EQ(attrAt(cancel, 2, 0), 0x2E);
}

TEST_F(Button, TitleRowLeftJustificationAndTallButtons) {
    dialog->insert(new TButton(TRect(5, 2, 17, 4), "~L~eft", cmProbe, bfLeftJust));
    auto* tall = new TButton(TRect(5, 8, 15, 12), "~T~all", cmProbe, bfNormal);
    dialog->insert(tall);
    show();
    auto* left = static_cast<TButton*>(dialog->subviews()[1]);
    EXPECT_EQ(row(left, 0), "  Left     ▄");
    // Four rows leave three for the face, and the title takes the middle one.
    EXPECT_EQ(h.text(tall), "         ▄\n"
                            "   Tall  █\n"
                            "         █\n"
                            "  ▀▀▀▀▀▀▀▀");
}

struct LookCase {
    const char* name;
    std::function<void(TView* field, TButton* ok, TButton* cancel)> arrange;
    int okFace, okHot, cancelFace;
};

// GoogleTest prints a failing case's parameter through this operator; without it the message would
// show the struct's bytes.
std::ostream& operator<<(std::ostream& os, const LookCase& c) { return os << c.name; }

class ButtonLook : public Button, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLook, ShowsFocusDefaultAndDisabledStates) {
    const LookCase& c = GetParam();
    build();
    c.arrange(field, ok, cancel);
    EXPECT_EQ(faceAttr(ok), c.okFace);
    EXPECT_EQ(attrAt(ok, 5, 0), c.okHot);
    EXPECT_EQ(faceAttr(cancel), c.cancelFace);
}

// The default look moves with the focus between buttons: focusing Cancel gives it 0x2F and drops
// OK from 0x2B to the plain 0x20, and focusing the field gives OK its 0x2B back. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    States, ButtonLook,
    ::testing::Values(
        LookCase{"FocusElsewhere", [](TView*, TButton*, TButton*) {}, 0x2B, 0x2E, 0x20},
        LookCase{"DefaultFocused", [](TView*, TButton* ok, TButton*) { ok->focus(); }, 0x2F, 0x2E,
                 0x20},
        LookCase{"PlainFocusedTakesTheDefaultLook",
                 [](TView*, TButton*, TButton* cancel) { cancel->focus(); }, 0x20, 0x2E, 0x2F},
        LookCase{"DefaultLookComesBack",
                 [](TView* field, TButton*, TButton* cancel) {
                     cancel->focus();
                     field->focus();
                 },
                 0x2B, 0x2E, 0x20},
        LookCase{"Disabled", [](TView*, TButton* ok, TButton*) { ok->disable(); }, 0x78, 0x78,
                 0x20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Button, DrawsThePressedFaceWhileTheMouseHoldsIt) {
    build();
    TPoint g = global(ok, 4, 0);
    h.term->mouse(evMouseMove, g.x, g.y);
    // No release is queued, so the tracking uses up the move and then asks for an event that is
    // not there. The exception leaves the button pressed on the screen.
    EXPECT_THROW(mouseDown(ok, 4, 0), TScriptExhausted);
    // As the press left it, without a repaint.
    const ScreenShot pressed(*h.term);
    const TRect face(global(ok, 0, 0), global(ok, 10, 2));
    // The pressed face moves one column right, to columns 2 to 9, and the shadow goes. K and its
    // 0x2E move from column 5 to 6.
    EXPECT_EQ(pressed.text(face), "     OK   \n"
                                  "          ");
    EXPECT_EQ(pressed.attrs(face),
              (std::vector<int>{0x70, 0x70, 0x2B, 0x2B, 0x2B, 0x2B, 0x2E, 0x2B, 0x2B, 0x2B, //
                                0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70}));
}

TEST_F(Button, ReleasingOnTheButtonPressesItAndRestoresTheFace) {
    build();
    // Column 9 is shadow on the raised button but face on the pressed one, and a release there
    // still presses.
    release(ok, 9, 0);
    mouseDown(ok, 4, 0);
    expectCommand(cmOK, ok);
    EXPECT_EQ(row(ok, 0), "    OK   ▄");
    EXPECT_EQ(dialog->current, field) << "a plain click leaves the focus where it was";
}

TEST_F(Button, ReleasingElsewhereOrClickingTheShadowDoesNotPress) {
    build();
    release(ok, 4, 3);
    mouseDown(ok, 4, 0);
    expectNothingPosted();
    // Column 0 and row 1 lie outside the face. No release is queued for these two clicks, so one
    // that began to track would throw.
    mouseDown(ok, 0, 0);
    mouseDown(ok, 4, 1);
    expectNothingPosted();
    // Zero shows that the first press did read its release, so it was tracked and then dropped.
    EXPECT_EQ(h.term->pending(), 0u);
}

TEST_F(Button, GrabFocusMakesAClickFocusTheButton) {
    build(false, bfDefault | bfGrabFocus);
    release(ok, 4, 0);
    mouseDown(ok, 4, 0);
    EXPECT_EQ(dialog->current, ok);
    expectCommand(cmOK, ok);
}

TEST_F(Button, ADisabledButtonIgnoresClicksAndKeys) {
    build();
    ok->disable();
    mouseDown(ok, 4, 0);
    key(kbAltK);
    message(dialog, evBroadcast, cmDefault, nullptr);
    expectNothingPosted();
}

struct KeyCase {
    const char* name;
    bool fieldEdits;
    bool focusOk;
    ushort keyCode;
    bool presses;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

class ButtonKey : public Button, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ButtonKey, PressesOnItsKeys) {
    const KeyCase& c = GetParam();
    build(c.fieldEdits);
    if (c.focusOk)
        ok->focus();
    key(c.keyCode);
    if (c.presses)
        expectCommand(cmOK, ok);
    else
        expectNothingPosted();
}

// Alt+K carries no character, so an editing field does not clear it as it does a plain k. A field
// that does not edit leaves the k over, and the button takes it although its title has a capital
// K.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKey,
    ::testing::Values(KeyCase{"SpaceWhenFocused", false, true, ' ', true},
                      KeyCase{"SpaceWhenNotFocused", false, false, ' ', false},
                      KeyCase{"AltHotLetterFromAnEditingControl", true, false, kbAltK, true},
                      KeyCase{"PlainHotLetterLeftByTheFocusedControl", false, false, 'k', true},
                      KeyCase{"PlainHotLetterTakenByAnEditingControl", true, false, 'k', false},
                      KeyCase{"OtherLetter", false, true, 'x', false}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyFaceCase {
    const char* name;
    bool focusOk;
    ushort keyCode;
};

std::ostream& operator<<(std::ostream& os, const KeyFaceCase& c) { return os << c.name; }

class ButtonKeyFace : public Button, public ::testing::WithParamInterface<KeyFaceCase> {};

TEST_P(ButtonKeyFace, AKeyShowsThePressedFaceForAMomentThenActs) {
    const KeyFaceCase& c = GetParam();
    build();
    if (c.focusOk)
        ok->focus();
    h.repaint();
    key(c.keyCode);
    // The dialog turns Enter into a cmDefault broadcast, posted.
    if (c.keyCode == kbEnter)
        send(posted());
    // An ASSERT, because the next line reads pauses[0] and must not run on an empty list.
    ASSERT_EQ(h.term->pauses.size(), 1u);
    const TMemoryTerminal::Pause& p = h.term->pauses[0];
    EXPECT_EQ(p.ms, 100);
    const ScreenShot pause(p);
    TPoint o = global(ok, 0, 0);
    EXPECT_EQ(pause.text(TRect(o, global(ok, 10, 2))), "     OK   \n"
                                                       "          ");
    // The pressed face starts at column 2. Its colour is compared with that of the face now raised
    // again, so the check holds with or without the focus.
    EXPECT_EQ(pause.attrs(o.x, o.y, 3), (std::vector<int>{0x70, 0x70, int(faceAttr(ok))}));
    expectCommand(cmOK, ok);
    EXPECT_EQ(row(ok, 0), "    OK   ▄") << "the face is up again";
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeyFace,
                         ::testing::Values(KeyFaceCase{"SpaceWhenFocused", true, ' '},
                                           KeyFaceCase{"EnterOnTheDefault", false, kbEnter},
                                           KeyFaceCase{"AltHotLetter", false, kbAltK},
                                           KeyFaceCase{"PlainHotLetter", false, 'k'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Button, TheMouseShowsThePressedFaceWithoutAPause) {
    build();
    release(ok, 4, 0);
    mouseDown(ok, 4, 0);
    expectCommand(cmOK, ok);
    EXPECT_TRUE(h.term->pauses.empty());
}

TEST_F(Button, TheDefaultButtonAnswersCmDefault) {
    build();
    message(dialog, evBroadcast, cmDefault, nullptr);
    expectCommand(cmOK, ok);
}

TEST_F(Button, AFocusedPlainButtonAnswersCmDefaultInsteadOfTheDefaultOne) {
    build();
    cancel->focus();
    message(dialog, evBroadcast, cmDefault, nullptr);
    expectCommand(cmCancel, cancel);
}

TEST_F(Button, ABroadcastButtonTellsItsOwner) {
    dialog->insert(field = new StandInControl(TRect(5, 2, 15, 3)));
    auto* b = new TButton(TRect(5, 5, 15, 7), "~P~robe", cmProbe, bfBroadcast);
    dialog->insert(b);
    show();
    b->focus();
    key(' ');
    // lastHeard gives null when no such broadcast came, so equality with b proves both the
    // delivery and the sender.
    EXPECT_EQ(field->lastHeard(cmProbe), b);
    expectNothingPosted();
}

TEST_F(Button, IsSelectableAndCarriesNoData) {
    build();
    EXPECT_EQ(ok->options & (ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess),
              ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess);
    EXPECT_NE(ok->eventMask & evBroadcast, 0);
    EXPECT_EQ(ok->dataSize(), 0);
}

class ModalButtons : public DialogFixture {
protected:
    // Queue the keys before calling this: execView reads events until a command ends the dialog,
    // and returns that command. selectNext leaves OK focused, so one Tab then reaches Cancel.
    ushort run() {
        dialog->insert(new TButton(TRect(5, 5, 15, 7), "O~K~", cmOK, bfDefault));
        dialog->insert(new TButton(TRect(20, 5, 30, 7), "~C~ancel", cmCancel, bfNormal));
        dialog->selectNext(False);
        return TProgram::deskTop->execView(dialog);
    }
};

TEST_F(ModalButtons, EnterPressesTheDefaultButtonAndEndsWithCmOK) {
    h.term->key(kbEnter);
    EXPECT_EQ(run(), cmOK);
}

TEST_F(ModalButtons, EnterOnAFocusedCancelEndsWithCmCancel) {
    h.term->key(kbTab);
    h.term->key(kbEnter);
    EXPECT_EQ(run(), cmCancel);
}

TEST_F(ModalButtons, HotLettersEndTheRun) {
    h.term->alt('c');
    EXPECT_EQ(run(), cmCancel);
}

} // namespace
