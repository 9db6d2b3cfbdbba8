// Load and save of the current series, each reported in a box.
#include "files/series_commands.h"

#include "app/vektaris.h"

#include "files/file_state.h"
#include "files/rollback_journal.h"
#include "files/safe_file.h"
#include "files/series_file.h"
#include "files/series_lock.h"
#include "records/catalogue_state.h"
#include "records/episode_index.h"
#include "records/episode_pool.h"
#include "tv/collection.h"
#include "tv/messagebox.h"
#include "ui/msgbox.h"
#include "ui/question_box.h"
#include "ui/run_dialog.h"

#include <cassert>
#include <cerrno>
#include <string>
#include <sys/stat.h>

Series_Load Last_Load = Series_Load::none_yet;
bool List_Changed = false;

namespace {

constexpr const char* notReadWholeText = "The series file could not be read whole!";
constexpr const char* notSavedNotReadWholeText = "Can't Save Series! Its file was not read whole.";
constexpr const char* otherCopyText = "Another copy of the program has this series open!";
// After the load box, when the read found a save that was cut short.
constexpr const char* undoneText = "An interrupted save of this\nseries was undone.";
constexpr const char* notUndoneText = "An interrupted save of this\nseries could not be undone!";
constexpr const char* changedElsewhereQuestion =
    "The series file was changed by another program.\nSave over it?";
// After a failed write in place, what the file holds.
constexpr const char* putBackText = "Can't Save Series!\nIts file is as it was.";
constexpr const char* damagedText = "Can't Save Series!\nIts file may be damaged.";
constexpr const char* unconfirmedText = "Can't Save Series!\nThe disk did not confirm it.";

// The current series' file as the last load or save left it.
File_State knownFile;
// Why the last load could not open the series' file; null when it could.
const char* notOpenedText = nullptr;
// How the last write of the series' file failed.
Save_Result lastWrite = Save_Result::saved;

// Each fits the 30 columns of the box.
const char* whyNotOpened(const char* name) {
    std::string file;
    if (!Follow_Links(name, file)) {
        if (errno == EACCES)
            return "Can't Save Series!\nIts link is another user's.";
        if (errno == ELOOP)
            return "Can't Save Series!\nIts links go round in a loop.";
        return "Can't Save Series!\nIts file could not be opened.";
    }
    struct stat st;
    if (stat(file.c_str(), &st) != 0)
        return "Can't Save Series!\nIts file could not be opened.";
    if (S_ISDIR(st.st_mode))
        return "Can't Save Series!\nIts file is a directory.";
    if (S_ISFIFO(st.st_mode))
        return "Can't Save Series!\nIts file is a FIFO.";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "Can't Save Series!\nIts file is a device.";
    if (!S_ISREG(st.st_mode))
        return "Can't Save Series!\nIts file is not a plain file.";
    return "Can't Save Series!\nIts file could not be opened.";
}

// A dangling link is saved through only outside a directory shared with others.
bool isDanglingLink(const char* name) {
    struct stat st;
    return lstat(name, &st) == 0 && S_ISLNK(st.st_mode) && stat(name, &st) != 0;
}

const char* writeFailureText(const char* name) {
    if (lastWrite == Save_Result::untouched && isDanglingLink(name))
        return "Can't Save Series!\nIts link leads nowhere.";
    switch (lastWrite) {
    case Save_Result::restored: return putBackText;
    case Save_Result::damaged: return damagedText;
    case Save_Result::unconfirmed: return unconfirmedText;
    default: return saveFailureText;
    }
}

bool changedElsewhere(const Series_Entry& file) {
    const File_State now = File_State_Of(file.file_name);
    // A file that is gone holds no one's work; before the first load nothing is known.
    return now.exists && Last_Load != Series_Load::none_yet && now != knownFile;
}

bool writeSeries(const Series_Entry& file) {
    lastWrite = Write_Series_File(file.file_name, strt);
    const bool written = lastWrite == Save_Result::saved;
    // After a failed write too: the file is as the last save or the user's Yes left it.
    knownFile = File_State_Of(file.file_name);
    if (written) {
        List_Changed = false;
        // A lock on the series file itself must move to the file that replaced it.
        Hold_Series_Lock(file.file_name);
    }
    return written;
}

[[maybe_unused]] size_t lengthOf(const Vekt_Episode* first) {
    size_t length = 0;
    for (; first; first = first->next)
        length++;
    return length;
}

} // namespace

void TVektaris::load(int Series) {
    Free_Episode_List();
    List_Changed = false;
    const Series_Entry* file = Series_Of(Series);
    if (!file) {
        Release_Series_Lock();
        return;
    }
    const bool otherCopy = Hold_Series_Lock(file->file_name);
    // Taken before the read: a file written while it is read is then taken for changed.
    // A save cut short is undone first, so that what is read and known is the old file.
    const Interrupted_Save interrupted = Finish_Interrupted_Save(file->file_name);
    knownFile = File_State_Of(file->file_name);
    const Read_Result result = Read_Series_File(file->file_name, &strt, &lst);
    notOpenedText = result == Read_Result::not_opened ? whyNotOpened(file->file_name) : nullptr;
    // A file whose interrupted save could not be undone may be torn: it is not saved over.
    Last_Load = (result == Read_Result::loaded || result == Read_Result::missing) &&
                        interrupted != Interrupted_Save::not_undone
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
    if (interrupted == Interrupted_Save::undone)
        Run_Dialog(Msg_Dialog(undoneText));
    else if (interrupted == Interrupted_Save::not_undone)
        Run_Dialog(Error_Dialog(notUndoneText));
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

void Reset_Catalogue_State() {
    Free_Episode_List();
    // The items are the records' titles: delete frees only the collection and its array.
    delete Episode_List.Episodes.collection;
    Episode_List = {{nullptr, 0}};
    Series_Selection = 1;
    current_episode = 0;
    EmptyDB = 0;
    new_series = {0};
    Browse_Order_Choice = 0;
    Last_Load = Series_Load::none_yet;
    List_Changed = false;
    knownFile = File_State();
    notOpenedText = nullptr;
    lastWrite = Save_Result::saved;
    Release_Series_Lock();
}

bool Save_Series_Quietly(int series) {
    const Series_Entry* file = Series_Of(series);
    return file && Last_Load != Series_Load::part_of_the_file && !changedElsewhere(*file) &&
           writeSeries(*file);
}

bool Save_Series_Aside(int series, Side_File_Name& written) {
    const Series_Entry* file = Series_Of(series);
    return file && Write_Side_File(file->file_name, strt, written);
}

bool TVektaris::save(int Series) {
    const Series_Entry* file = Series_Of(Series);
    if (!file)
        return true;
    if (Last_Load == Series_Load::part_of_the_file) {
        Run_Dialog(Error_Dialog(notOpenedText ? notOpenedText : notSavedNotReadWholeText));
        return false;
    }
    if (changedElsewhere(*file) && !Confirmed(changedElsewhereQuestion)) {
        Run_Dialog(Error_Dialog(saveFailureText));
        return false;
    }
    if (!writeSeries(*file)) {
        Run_Dialog(Error_Dialog(writeFailureText(file->file_name)));
        return false;
    }
    Run_Dialog(Msg_Dialog((std::string(file->message_prefix) + savedText).c_str()));
    return true;
}

namespace {

// Going back is the default, so that Enter or Esc never give the records up.
bool answeredNo(const char* question) {
    return messageBox(question, mfConfirmation | mfYesButton | mfNoButton) == cmNo;
}

} // namespace

bool Put_Unsaved_List_Aside() {
    if (!List_Changed)
        return true;
    Side_File_Name aside;
    if (Save_Series_Aside(Series_Selection, aside)) {
        Run_Dialog(Msg_Dialog((std::string("The episodes are kept in\n") + aside.text).c_str()));
        return true;
    }
    return answeredNo("The changes will be lost.\nGo back to them?");
}

bool Quit_Without_Saving() {
    if (!List_Changed || !answeredNo("The series is not saved.\nGo back to it?"))
        return !List_Changed;
    return Put_Unsaved_List_Aside();
}

bool Change_Series_Without_Saving() {
    return !List_Changed || Confirmed("The series is not saved.\nChange series anyway?");
}
