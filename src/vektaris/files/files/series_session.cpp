// What this run knows of the current series' file, and its load and save without boxes.
#include "files/series_session.h"

#include "files/file_state.h"
#include "files/safe_file.h"
#include "files/series_lock.h"
#include "records/catalogue_state.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* notSavedNotReadWholeText = "Can't Save Series! Its file was not read whole.";
// After a failed write in place, what the file holds.
constexpr const char* putBackText = "Can't Save Series!\nIts file is as it was.";
constexpr const char* damagedText = "Can't Save Series!\nIts file may be damaged.";
constexpr const char* unconfirmedText = "Can't Save Series!\nThe disk did not confirm it.";

// The current series' file as the last load or save left it.
File_State knownFile;
// Why the last load could not open the series' file; null when it could.
const char* notOpenedText = nullptr;

void forgetSeriesFile() {
    knownFile = File_State();
    notOpenedText = nullptr;
}

// A program that has just started knows nothing of any series file.
[[maybe_unused]] const bool forgottenOnReset = (Reset_Also(forgetSeriesFile), true);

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

const char* writeFailureText(Save_Result written, const char* name) {
    if (written == Save_Result::untouched && isDanglingLink(name))
        return "Can't Save Series!\nIts link leads nowhere.";
    switch (written) {
    case Save_Result::restored: return putBackText;
    case Save_Result::damaged: return damagedText;
    case Save_Result::unconfirmed: return unconfirmedText;
    default: return saveFailureText;
    }
}

} // namespace

bool Load_Series(int series, Series_Found& found) {
    Free_Episode_List();
    List_Changed = false;
    const Series_Entry* file = Series_Of(series);
    if (!file) {
        Release_Series_Lock();
        return false;
    }
    found.other_copy = Hold_Series_Lock(file->file_name);
    // Taken before the read: a file written while it is read is then taken for changed.
    // A save cut short is undone first, so that what is read and known is the old file.
    found.interrupted = Finish_Interrupted_Save(file->file_name);
    knownFile = File_State_Of(file->file_name);
    found.read = Read_Series_File(file->file_name, &strt, &lst);
    notOpenedText = found.read == Read_Result::not_opened ? whyNotOpened(file->file_name) : nullptr;
    // A file whose interrupted save could not be undone may be torn: it is not saved over.
    Last_Load = (found.read == Read_Result::loaded || found.read == Read_Result::missing) &&
                        found.interrupted != Interrupted_Save::not_undone
                    ? Series_Load::whole_or_new
                    : Series_Load::part_of_the_file;
    // The records before a read error stay.
    if (found.read == Read_Result::loaded || found.read == Read_Result::incomplete)
        current_episode = strt ? static_cast<short>(strt->episode_no) : 0;
    return true;
}

const char* Why_Not_Savable() {
    if (Last_Load != Series_Load::part_of_the_file)
        return nullptr;
    return notOpenedText ? notOpenedText : notSavedNotReadWholeText;
}

bool Changed_Elsewhere(const Series_Entry& file) {
    const File_State now = File_State_Of(file.file_name);
    return now.exists && Last_Load != Series_Load::none_yet && now != knownFile;
}

const char* Write_Series(const Series_Entry& file) {
    const Save_Result written = Write_Series_File(file.file_name, strt);
    // After a failed write too: the file is as the last save or the user's Yes left it.
    knownFile = File_State_Of(file.file_name);
    if (written != Save_Result::saved)
        return writeFailureText(written, file.file_name);
    List_Changed = false;
    // A lock on the series file itself must move to the file that replaced it.
    Hold_Series_Lock(file.file_name);
    return nullptr;
}

bool Save_Series_Quietly(int series) {
    const Series_Entry* file = Series_Of(series);
    return file && !Why_Not_Savable() && !Changed_Elsewhere(*file) && !Write_Series(*file);
}

bool Save_Series_Aside(int series, Side_File_Name& written) {
    const Series_Entry* file = Series_Of(series);
    return file && Write_Side_File(file->file_name, strt, written);
}
