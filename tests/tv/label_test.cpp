#include "support/dialog_fixture.h"
#include "support/stand_in_control.h"
#include "tv/label.h"

namespace {

class Label : public DialogFixture {
protected:
    // name (linked to nameField), then other: the focus starts on other.
    void build(bool otherEdits = false) {
        dialog->insert(nameField = new StandInControl(TRect(10, 2, 20, 3)));
        dialog->insert(label = new TLabel(TRect(2, 2, 10, 3), "~N~ame", nameField));
        dialog->insert(other = new StandInControl(TRect(10, 4, 20, 5), otherEdits));
        show();
    }
    // The label is 8 cells wide and its text starts in column 1, so the hot letter is at index 1.
    // Its colour is the same whether the label is lit or not.
    std::vector<int> expected(int normal) {
        std::vector<int> a(8, normal);
        a[1] = 0x7E;
        return a;
    }
    // The cast to uchar keeps a character above 127 from turning into a negative key code.
    TEvent letter(char c) { return key(uchar(c)); }

    StandInControl* nameField = nullptr;
    StandInControl* other = nullptr;
    TLabel* label = nullptr;
};

TEST_F(Label, DrawsItsTextFromColumnOneWithTheHotLetter) {
    build();
    ASSERT_EQ(dialog->current, other);
    EXPECT_EQ(row(label, 0), " Name   ");
    EXPECT_EQ(attrs(label, 0), expected(0x70));
}

TEST_F(Label, LightsWhileItsLinkHasTheFocus) {
    build();
    nameField->focus();
    EXPECT_EQ(attrs(label, 0), expected(0x7F));
    other->focus();
    EXPECT_EQ(attrs(label, 0), expected(0x70));
}

TEST_F(Label, AClickFocusesTheLink) {
    build();
    mouseDown(label, 4, 0);
    EXPECT_EQ(dialog->current, nameField);
    EXPECT_EQ(attrs(label, 0), expected(0x7F));
}

TEST_F(Label, AltHotLetterFocusesTheLinkEvenFromAnEditingControl) {
    build(true);
    // The returned event shows what became of the key: evNothing means it was used up on the way.
    TEvent e = key(kbAltN);
    EXPECT_EQ(dialog->current, nameField);
    EXPECT_EQ(e.what, evNothing);
}

TEST_F(Label, ThePlainLetterWorksOnlyWhenTheFocusedControlLeavesIt) {
    build();
    letter('n');
    EXPECT_EQ(dialog->current, nameField);
}

TEST_F(Label, AnEditingControlKeepsThePlainLetter) {
    build(true);
    letter('n');
    EXPECT_EQ(dialog->current, other);
}

TEST_F(Label, OtherKeysAndUnselectableLinksChangeNothing) {
    // A plain TView is not selectable, so its label has nothing to give the focus to. These two go
    // in before build() so that other is still inserted last and holds the focus at the start.
    auto* fixed = new TView(TRect(10, 6, 20, 7));
    dialog->insert(fixed);
    auto* fixedLabel = new TLabel(TRect(2, 6, 10, 7), "~F~ixed", fixed);
    dialog->insert(fixedLabel);
    build();
    letter('x');
    key(kbAltF);
    mouseDown(fixedLabel, 2, 0);
    EXPECT_EQ(dialog->current, other);
}

TEST_F(Label, IsNotSelectableAndCarriesNoData) {
    build();
    EXPECT_EQ(label->options & ofSelectable, 0);
    EXPECT_EQ(label->dataSize(), 0);
}

} // namespace
