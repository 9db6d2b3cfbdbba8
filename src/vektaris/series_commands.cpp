// Load and save of the current series, each reported in a box.
#include "series_commands.h"

#include "msgbox.h"
#include "series_file.h"
#include "show_box.h"
#include "tv/messagebox.h"
#include "tv/window.h"
#include "vektaris.h"

#include <string>

Series_Load Last_Load = Series_Load::none_yet;

void TVektaris::load(int Series) {
    Free_Episode_List();
    const Series_File* file = Series_File_Of(Series);
    if (!file)
        return;
    const Read_Result result = Read_Series_File(file->file_name, &strt, &lst);
    Last_Load = result == Read_Result::loaded || result == Read_Result::missing
                    ? Series_Load::whole_or_new
                    : Series_Load::part_of_the_file;
    if (result == Read_Result::missing || result == Read_Result::not_opened) {
        Show_Box(Error_Dialog(file->load_failure));
        return;
    }
    current_episode = strt ? static_cast<short>(strt->episode_no) : 0;
    // The records before a read error stay, but the load is not reported as done.
    if (result == Read_Result::incomplete) {
        Show_Box(Error_Dialog(file->load_failure));
        return;
    }
    Show_Box(Msg_Dialog((std::string(file->message_prefix) + loadedText).c_str()));
}

void Free_Episode_List() {
    while (strt) {
        Vekt_Episode* next = strt->next;
        delete strt;
        strt = next;
    }
    lst = nullptr;
    Working_Episode = nullptr;
}

bool Save_Series_Quietly(int series) {
    const Series_File* file = Series_File_Of(series);
    return file && Last_Load != Series_Load::part_of_the_file &&
           Write_Series_File(file->file_name, strt);
}

bool TVektaris::save(int Series) {
    const Series_File* file = Series_File_Of(Series);
    if (!file)
        return true;
    if (!Save_Series_Quietly(Series)) {
        Show_Box(Error_Dialog(saveFailureText));
        return false;
    }
    Show_Box(Msg_Dialog((std::string(file->message_prefix) + savedText).c_str()));
    return true;
}

bool Quit_Without_Saving() {
    // Going back is the default, so that Enter or Esc never give the records up.
    return messageBox("The series is not saved.\nGo back to it?",
                      mfConfirmation | mfYesButton | mfNoButton) == cmNo;
}
