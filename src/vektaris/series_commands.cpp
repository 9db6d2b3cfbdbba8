// Load and save of the current series, each reported in a box.
#include "series_commands.h"

#include "catalogue_state.h"
#include "episode_index.h"
#include "episode_pool.h"
#include "file_state.h"
#include "msgbox.h"
#include "run_dialog.h"
#include "series_file.h"
#include "series_lock.h"
#include "tv/messagebox.h"

#include <cassert>
#include <string>

Series_Load Last_Load = Series_Load::none_yet;
bool List_Changed = false;

namespace {

constexpr const char* notReadWholeText = "The series file could not be read whole!";
constexpr const char* notSavedNotReadWholeText = "Can't Save Series! Its file was not read whole.";
constexpr const char* otherCopyText = "Another copy of the program has this series open!";
constexpr const char* changedElsewhereQuestion =
    "The series file was changed by another program.\nSave over it?";

// The current series' file as the last load or save left it.
File_State knownFile;

// A question whose safe answer is No.
bool Confirmed(const char* question) {
    Default_To_No();
    return messageBox(question, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

bool changedElsewhere(const Series_File& file) {
    const File_State now = File_State_Of(file.file_name);
    // A file that is gone holds no one's work; before the first load nothing is known.
    return now.exists && Last_Load != Series_Load::none_yet && now != knownFile;
}

bool writeSeries(const Series_File& file) {
    const bool written = Write_Series_File(file.file_name, strt);
    // After a failed write too: the file is as the last save or the user's Yes left it.
    knownFile = File_State_Of(file.file_name);
    if (written)
        List_Changed = false;
    return written;
}

[[maybe_unused]] size_t lengthOf(const Vekt_Episode* first) {
    size_t length = 0;
    for (; first; first = first->next)
        length++;
    return length;
}

} // namespace

void Load_Series(int Series) {
    Free_Episode_List();
    List_Changed = false;
    const Series_File* file = Series_File_Of(Series);
    if (!file) {
        Release_Series_Lock();
        return;
    }
    const bool otherCopy = Hold_Series_Lock(file->file_name);
    // Taken before the read: a file written while it is read is then taken for changed.
    knownFile = File_State_Of(file->file_name);
    const Read_Result result = Read_Series_File(file->file_name, &strt, &lst);
    Last_Load = result == Read_Result::loaded || result == Read_Result::missing
                    ? Series_Load::whole_or_new
                    : Series_Load::part_of_the_file;
    if (result == Read_Result::missing || result == Read_Result::not_opened) {
        Run_Dialog(Error_Dialog(file->load_failure));
    } else {
        current_episode = strt ? static_cast<short>(strt->episode_no) : 0;
        // The records before a read error stay, but the load is not reported as done.
        if (result == Read_Result::incomplete)
            Run_Dialog(Error_Dialog(notReadWholeText));
        else
            Run_Dialog(Msg_Dialog((std::string(file->message_prefix) + loadedText).c_str()));
    }
    if (otherCopy)
        Run_Dialog(Msg_Dialog(otherCopyText));
}

void Free_Episode_List() {
    // The list holds every record: the Add dialog's record joins it or is freed before its
    // command ends, and a side file's records are freed where they are read. A walk through a
    // long list would cost a cache miss a record.
    assert(lengthOf(strt) == Live_Episodes());
    Free_Every_Episode();
    Index_Forget();
    strt = lst = nullptr;
    Working_Episode = nullptr;
}

bool Save_Series_Quietly(int series) {
    const Series_File* file = Series_File_Of(series);
    return file && Last_Load != Series_Load::part_of_the_file && !changedElsewhere(*file) &&
           writeSeries(*file);
}

bool Save_Series_Aside(int series) {
    const Series_File* file = Series_File_Of(series);
    if (!file)
        return false;
    const std::string aside = std::string(file->file_name) + ".unsaved";
    // A side file left by an earlier stop keeps its records: the list goes after them.
    Vekt_Episode* earlier = nullptr;
    Vekt_Episode* earlierLast = nullptr;
    const Read_Result found = Read_Series_File(aside.c_str(), &earlier, &earlierLast);
    bool written = false;
    if (found == Read_Result::loaded || found == Read_Result::missing) {
        if (earlierLast)
            earlierLast->next = strt;
        written = Write_Series_File(aside.c_str(), earlier ? earlier : strt);
        if (earlierLast)
            earlierLast->next = nullptr;
    }
    Free_Episodes(earlier);
    return written;
}

bool Save_Series(int Series) {
    const Series_File* file = Series_File_Of(Series);
    if (!file)
        return true;
    if (Last_Load == Series_Load::part_of_the_file) {
        Run_Dialog(Error_Dialog(notSavedNotReadWholeText));
        return false;
    }
    if ((changedElsewhere(*file) && !Confirmed(changedElsewhereQuestion)) || !writeSeries(*file)) {
        Run_Dialog(Error_Dialog(saveFailureText));
        return false;
    }
    Run_Dialog(Msg_Dialog((std::string(file->message_prefix) + savedText).c_str()));
    return true;
}

bool Quit_Without_Saving() {
    // Going back is the default, so that Enter or Esc never give the records up.
    return !List_Changed || messageBox("The series is not saved.\nGo back to it?",
                                       mfConfirmation | mfYesButton | mfNoButton) == cmNo;
}

bool Change_Series_Without_Saving() {
    return !List_Changed || Confirmed("The series is not saved.\nChange series anyway?");
}
