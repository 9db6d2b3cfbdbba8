// Load and save of the current series, each reported in a box, and the questions asked when
// a save fails.
#include "app/series_commands.h"

#include "app/vektaris.h"
#include "files/series_session.h"
#include "records/catalogue_state.h"
#include "ui/msgbox.h"
#include "ui/question_box.h"
#include "ui/run_dialog.h"

#include <string>

namespace {

constexpr const char* notReadWholeText = "The series file could not be read whole!";
constexpr const char* otherCopyText = "Another copy of the program has this series open!";
// After the load box, when the read found a save that was cut short.
constexpr const char* undoneText = "An interrupted save of this\nseries was undone.";
constexpr const char* notUndoneText = "An interrupted save of this\nseries could not be undone!";
constexpr const char* changedElsewhereQuestion =
    "The series file was changed by another program.\nSave over it?";

} // namespace

void TVektaris::load(int Series) {
    Series_Found found;
    if (!Load_Series(Series, found))
        return;
    const Series_Entry* file = Series_Of(Series);
    if (found.read == Read_Result::missing || found.read == Read_Result::not_opened)
        Run_Dialog(Error_Dialog(file->load_failure));
    // The records before a read error stay, but the load is not reported as done.
    else if (found.read == Read_Result::incomplete)
        Run_Dialog(Error_Dialog(notReadWholeText));
    else
        Run_Dialog(Msg_Dialog((std::string(file->message_prefix) + loadedText).c_str()));
    if (found.interrupted == Interrupted_Save::undone)
        Run_Dialog(Msg_Dialog(undoneText));
    else if (found.interrupted == Interrupted_Save::not_undone)
        Run_Dialog(Error_Dialog(notUndoneText));
    if (found.other_copy)
        Run_Dialog(Msg_Dialog(otherCopyText));
}

bool TVektaris::save(int Series) {
    const Series_Entry* file = Series_Of(Series);
    if (!file)
        return true;
    if (const char* why = Why_Not_Savable()) {
        Run_Dialog(Error_Dialog(why));
        return false;
    }
    if (Changed_Elsewhere(*file) && Ask(changedElsewhereQuestion, Answer::no) != Answer::yes) {
        Run_Dialog(Error_Dialog(saveFailureText));
        return false;
    }
    if (const char* why = Write_Series(*file)) {
        Run_Dialog(Error_Dialog(why));
        return false;
    }
    Run_Dialog(Msg_Dialog((std::string(file->message_prefix) + savedText).c_str()));
    return true;
}

bool Put_Unsaved_List_Aside() {
    if (!List_Changed)
        return true;
    Side_File_Name aside;
    if (Save_Series_Aside(Series_Selection, aside)) {
        Run_Dialog(Msg_Dialog((std::string("The episodes are kept in\n") + aside.text).c_str()));
        return true;
    }
    // Going back is the default, so that Enter or Esc never give the records up.
    return Ask("The changes will be lost.\nGo back to them?", Answer::yes) == Answer::no;
}

bool Quit_Without_Saving() {
    if (!List_Changed)
        return true;
    if (Ask("The series is not saved.\nGo back to it?", Answer::yes) != Answer::no)
        return false;
    return Put_Unsaved_List_Aside();
}

bool Change_Series_Without_Saving() {
    return !List_Changed ||
           Ask("The series is not saved.\nChange series anyway?", Answer::no) == Answer::yes;
}
