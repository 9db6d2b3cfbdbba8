/*
 * Checks how a dialog looks when the terminal reports no colours: markers and brackets show the
 * focus and the default button, and plain or reversed attributes set the surfaces apart. The
 * fixture sets the colour count, fills the dialog and shows it once; the tests then move the focus
 * and read characters and attributes back from the screen. Attributes are text-mode bytes with the
 * background in the high four bits and the foreground in the low four, so 0x07 is grey on black
 * and 0x70 the same reversed.
 */
#include "support/dialog_fixture.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/menus.h"

#include <string>

namespace {

// The dialog on a terminal without colours: an input line with its label, check boxes with
// theirs, a default OK button and a Cancel button.
class Monochrome : public DialogFixture {
protected:
    Monochrome() {
        // Set before the dialog is shown, so that it is drawn without colours from the start.
        h.term->colourCount = 0;
        line = new TInputLine(TRect(14, 2, 30, 3), 20);
        dialog->insert(new TLabel(TRect(2, 2, 13, 3), "~N~ame:", line));
        dialog->insert(line);
        boxes = new TCheckBoxes(TRect(14, 4, 40, 6), new TSItem("One", new TSItem("Two", nullptr)));
        dialog->insert(new TLabel(TRect(2, 4, 13, 5), "~C~hoose:", boxes));
        dialog->insert(boxes);
        dialog->insert(ok = new TButton(TRect(14, 8, 24, 10), "O~K~", cmOK, bfDefault));
        dialog->insert(cancel = new TButton(TRect(26, 8, 36, 10), "Cancel", cmCancel, bfNormal));
        show();
    }
    // The dialog's rows 2 to 9 from column 2, as the screen shows them.
    std::string controls() {
        // The rectangle's far corner is exclusive, so it spans 36 columns and 8 rows. A view at
        // dialog column 14 therefore starts at index 12 of a line, and the buttons of row 8 are on
        // the seventh line.
        const TPoint a = global(dialog, 2, 2);
        return h.screen().text(TRect(a.x, a.y, a.x + 36, a.y + 8));
    }

    TInputLine* line;
    TCheckBoxes* boxes;
    TButton* ok;
    TButton* cancel;
};

TEST_F(Monochrome, MarkersShowTheFocusAndTheDefaultButtonInBrackets) {
    // The table is built inside the test because its view pointers exist only once the fixture is
    // constructed. The arrows mark the OK button as the default while the focus is on the input
    // line or the check boxes; with Cancel focused they are gone.
    const struct {
        const char* name;
        TView* focused;
        const char* shown;
    } cases[] = {
        {"the input line", line,
         "»Name:                              \n"
         "                                    \n"
         " Choose:     [ ] One                \n"
         "             [ ] Two                \n"
         "                                    \n"
         "                                    \n"
         "            →[  OK  ]←   [Cancel]   \n"
         "                                    "},
        {"the check boxes", boxes,
         " Name:                              \n"
         "                                    \n"
         "»Choose:    »[ ] One«               \n"
         "             [ ] Two                \n"
         "                                    \n"
         "                                    \n"
         "            →[  OK  ]←   [Cancel]   \n"
         "                                    "},
        {"the Cancel button", cancel,
         " Name:                              \n"
         "                                    \n"
         " Choose:     [ ] One                \n"
         "             [ ] Two                \n"
         "                                    \n"
         "                                    \n"
         "             [  OK  ]   »[Cancel]«  \n"
         "                                    "},
        {"the OK button", ok,
         " Name:                              \n"
         "                                    \n"
         " Choose:     [ ] One                \n"
         "             [ ] Two                \n"
         "                                    \n"
         "                                    \n"
         "            »[  OK  ]«   [Cancel]   \n"
         "                                    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same dialog serves each case, so a marker left behind by the previous focus fails
        // the comparison too.
        c.focused->focus();
        EXPECT_EQ(controls(), c.shown);
    }
}

TEST_F(Monochrome, NothingCastsAShadowAndTheSurfacesAreReversed) {
    line->focus();
    // One cell past the lower right corner, where a shadow would fall.
    const TPoint corner = global(dialog, dialog->size.x, dialog->size.y);
    EXPECT_EQ(h.screen().attrAt(corner.x, corner.y), 0x70) << "the desktop, unshaded";
    EXPECT_EQ(attrAt(dialog, 1, 1), 0x70);
    EXPECT_EQ(attrAt(line, 3, 0), 0x07);
    EXPECT_EQ(attrAt(ok, 0, 1), 0x70) << "the shadow row takes the dialog's colour";
    EXPECT_EQ(attrAt(TProgram::menuBar, 5, 0), 0x07);
}

// The classic's monochrome attributes: the active frame and its title reversed, not bold; a
// focused label reversed beside its marker; the focused button's face bold.
TEST_F(Monochrome, FrameLabelAndButtonAttributes) {
    line->focus();
    EXPECT_EQ(attrAt(dialog, 0, 0), 0x70) << "the frame";
    const TPoint title = h.term->find(" Test ");
    ASSERT_GE(title.x, 0);
    // Skips the blank that leads the title, so the cell read is the T.
    EXPECT_EQ(h.screen().attrAt(title.x + 1, title.y), 0x70) << "the title";
    const TPoint label = global(dialog, 2, 2);
    EXPECT_EQ(h.screen().attrAt(label.x, label.y), 0x70) << "the focused label's marker";
    // Column 0 is the marker and column 1 the hot letter N, so column 2 is the first ordinary
    // letter.
    EXPECT_EQ(h.screen().attrAt(label.x + 2, label.y), 0x70) << "the focused label's text";
    ok->focus();
    EXPECT_EQ(attrAt(ok, 3, 0), 0x0F) << "the focused button's face";
    EXPECT_EQ(attrAt(cancel, 3, 0), 0x07) << "a button without the focus";
}

} // namespace
