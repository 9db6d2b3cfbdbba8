// Load and save of the current series, each reported in a box.
#include "series_commands.h"

#include "msgbox.h"
#include "series_file.h"
#include "tv/desktop.h"
#include "tv/window.h"
#include "vektaris.h"

#include <string>

namespace {

void Show_Box(TVektaris& app, TDialog* box) {
    TView* shown = app.validView(box);
    if (shown == nullptr)
        return;
    TProgram::deskTop->execView(shown);
    TObject::destroy(shown);
}

} // namespace

void TVektaris::load(int Series) {
    Free_Episode_List();
    const Series_File* file = Series_File_Of(Series);
    if (!file)
        return;
    const Read_Result result = Read_Series_File(file->file_name, &strt, &lst);
    if (result == Read_Result::not_opened) {
        Show_Box(*this, Error_Dialog(file->load_failure));
        return;
    }
    current_episode = strt ? static_cast<short>(strt->episode_no) : 0;
    // The records before a read error stay, but the load is not reported as done.
    if (result == Read_Result::incomplete) {
        Show_Box(*this, Error_Dialog(file->load_failure));
        return;
    }
    Show_Box(*this, Msg_Dialog((std::string(file->message_prefix) + loadedText).c_str()));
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
    return file && Write_Series_File(file->file_name, strt);
}

void TVektaris::save(int Series) {
    const Series_File* file = Series_File_Of(Series);
    if (!file)
        return;
    if (!Save_Series_Quietly(Series)) {
        Show_Box(*this, Error_Dialog(saveFailureText));
        return;
    }
    Show_Box(*this, Msg_Dialog((std::string(file->message_prefix) + savedText).c_str()));
}
