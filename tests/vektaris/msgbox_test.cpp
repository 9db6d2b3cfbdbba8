// The "Error" and "Message" boxes on the headless screen.
#include "support/catalogue/box_snapshot.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/stattext.h"
#include "tv/window.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

namespace {

// Runs a box with a picture taken first, then the given key; the box's command.
ushort runBox(SnapshotApp& h, TDialog* box, ushort key) {
    // Both keys are queued before execView runs, because execView returns only once the box is
    // closed. The box is gone after this call, so whatever a test reads from it must be read
    // first.
    h.term->key(kbF2);
    h.term->key(key);
    const ushort command = TProgram::deskTop->execView(box);
    TObject::destroy(box);
    return command;
}

std::string centred(const std::string& text) {
    // An odd space left over goes to the right: 27 characters leave 3, one before and two after.
    // The text must be at most 30 long, or the unsigned subtraction wraps.
    const size_t left = (30 - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(30 - left - text.size(), ' ');
}

TEST(MessageBox, AnErrorBoxShowsItsTitleTheCentredTextAndTheOkButton) {
    SnapshotApp h;
    TDialog* box = Error_Dialog("Can't Save Series!");
    ASSERT_NE(box, nullptr);
    // 36 columns by 8 rows, with 22 of 80 columns free on either side. The text view inside is 30
    // wide and 2 high, which is the width centred() pads to.
    EXPECT_EQ(box->getBounds(), TRect(22, 6, 58, 14));
    ASSERT_EQ(box->subviews().size(), 3u); // the frame, the text, the button
    EXPECT_EQ(box->subviews()[1]->getBounds(), TRect(3, 2, 33, 4));
    EXPECT_EQ(box->subviews()[2]->getBounds(), TRect(12, 5, 22, 7));
    EXPECT_NE(dynamic_cast<TButton*>(box->current), nullptr);

    EXPECT_EQ(runBox(h, box, kbEnter), cmOK);
    const BoxOnScreen shown(h.app->shots.at(0));
    EXPECT_NE(shown.titleRow().find(" Error "), std::string::npos);
    EXPECT_EQ(shown.textRow(0), centred("Can't Save Series!"));
    EXPECT_EQ(shown.textRow(1), centred(""));
    EXPECT_NE(shown.buttonRow().find("OK"), std::string::npos);
}

TEST(MessageBox, ALongTextWrapsIntoTwoCentredRows) {
    SnapshotApp h;
    EXPECT_EQ(runBox(h, Msg_Dialog("Can't Load Series! Opening as new..."), kbEsc), cmCancel);
    const BoxOnScreen shown(h.app->shots.at(0));
    EXPECT_NE(shown.titleRow().find(" Message "), std::string::npos);
    // These words and the space after them fill all 30 columns, so "new..." wraps and gets 12
    // blanks on each side.
    EXPECT_EQ(shown.textRow(0), "Can't Load Series! Opening as ");
    EXPECT_EQ(shown.textRow(1), "            new...            ");
}

TEST(MessageBox, AnEmptyTextLeavesTheTextAreaBlank) {
    SnapshotApp h;
    EXPECT_EQ(runBox(h, Msg_Dialog(""), kbEnter), cmOK);
    const BoxOnScreen shown(h.app->shots.at(0));
    EXPECT_EQ(shown.textRow(0), centred(""));
    EXPECT_EQ(shown.textRow(1), centred(""));
}

TEST(MessageBox, ATextLongerThanEightyCharactersIsKeptWhole) {
    SnapshotApp h;
    const std::string words = "one two three four five six seven eight nine ten eleven twelve "
                              "thirteen fourteen fifteen sixteen seventeen eighteen";
    ASSERT_GT(words.size(), 78u);
    TDialog* box = Error_Dialog(words.c_str());
    char kept[256];
    static_cast<TStaticText*>(box->subviews()[1])->getText(kept);
    // The view keeps all 115 characters behind the centring mark, though its two rows show only
    // the first eleven words.
    EXPECT_EQ(kept, centreMark + words);
    EXPECT_EQ(runBox(h, box, kbEnter), cmOK);
    const BoxOnScreen shown(h.app->shots.at(0));
    EXPECT_EQ(shown.textRow(0), centred("one two three four five six"));
    EXPECT_EQ(shown.textRow(1), centred("seven eight nine ten eleven"));
}

} // namespace
