#include "command_flows.h"

#include "msgbox.h"
#include "series_commands.h"
#include "show_box.h"
#include "tv/collection.h"
#include "tv/window.h"
#include "vektaris.h"

#include <algorithm>
#include <climits>

namespace {
// A focused index left from an earlier run is kept within a list that has titles, so the
// index that comes back always names one.
void keepFocusInList(TListBoxRec& rec) {
    const ccIndex count = rec.collection != nullptr ? rec.collection->getCount() : 0;
    if (count > 0)
        rec.focused = short(std::clamp<ccIndex>(rec.focused, 0, std::min(count - 1, SHRT_MAX)));
}
} // namespace

void Add_Video_Flow(TVektaris& app) {
    TView* dialog = app.validView(app.Add_Episode(Series_Selection));
    if (dialog == nullptr)
        return;
    Vekt_Episode* record = New_Episode();
    if (record == nullptr) {
        TObject::destroy(dialog);
        return;
    }
    Vekt_Episode* previous = Working_Episode;
    Working_Episode = record;
    if (TProgram::deskTop->execView(dialog) != cmCancel) {
        dialog->getData(Working_Episode);
        TVektaris::Add_Episode(Working_Episode, &strt, &lst);
        current_episode = short(Working_Episode->episode_no);
        List_Changed = true;
    } else {
        delete Working_Episode;
        Working_Episode = previous;
    }
    TObject::destroy(dialog);
}

void Change_Episode_Flow(TVektaris& app) {
    TView* dialog = app.validView(app.Add_Episode(Series_Selection));
    if (dialog == nullptr)
        return;
    if (current_episode != 0)
        Working_Episode = TVektaris::Find_Episode(strt);
    if (Working_Episode == nullptr) {
        TObject::destroy(dialog);
        Show_Box(Msg_Dialog("No Working Episode!"));
        return;
    }
    // Edited in place: the record keeps its place in the list, even when renumbered.
    dialog->setData(Working_Episode);
    if (TProgram::deskTop->execView(dialog) != cmCancel) {
        dialog->getData(Working_Episode);
        List_Changed = true;
    }
    TObject::destroy(dialog);
}

void Set_Current_Flow(TVektaris& app) {
    TView* dialog = app.validView(app.Change_Current_Episode());
    if (dialog == nullptr)
        return;
    TVektaris::Set_Collection(strt);
    keepFocusInList(Episode_List.Episodes);
    dialog->setData(&Episode_List);
    if (TProgram::deskTop->execView(dialog) != cmCancel) {
        dialog->getData(&Episode_List);
        if (EmptyDB == 0)
            current_episode = TVektaris::Find_Episode_No(strt, Episode_List.Episodes.focused);
    }
    TObject::destroy(dialog);
    // The items are the records' titles: delete frees only the collection and its array.
    delete Episode_List.Episodes.collection;
    Episode_List.Episodes.collection = nullptr;
}

void Change_Series_Flow(TVektaris& app) {
    // Saved first, whatever the user then chooses. A series that could not be saved stays
    // current, so that loading another does not throw its changes away, unless the user says
    // so; with no changes there is nothing to lose, and no failure keeps the user in it.
    if (!app.save(Series_Selection) && !Change_Series_Without_Saving())
        return;
    TView* dialog = app.validView(app.New_Series());
    if (dialog == nullptr)
        return;
    if (TProgram::deskTop->execView(dialog) != cmCancel) {
        dialog->getData(&new_series);
        Series_Selection = short(new_series.Series_Choice + 1);
        app.load(Series_Selection);
    }
    TObject::destroy(dialog);
}
