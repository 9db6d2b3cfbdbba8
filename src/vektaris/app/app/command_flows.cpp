#include "app/command_flows.h"

#include "app/vektaris.h"

#include "app/series_commands.h"
#include "records/catalogue_state.h"
#include "records/catalogue_totals.h"
#include "records/chosen_episode.h"
#include "records/episode_browse.h"
#include "records/episode_index.h"
#include "records/episode_pool.h"
#include "tv/collection.h"
#include "tv/stattext.h"
#include "ui/browse_dialog.h"
#include "ui/msgbox.h"
#include "ui/run_dialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {
// A focused index left from an earlier run is kept within a list that has titles, so the
// index that comes back always names one.
void keepFocusInList(TListBoxRec& rec) {
    const ccIndex count = rec.collection != nullptr ? rec.collection->getCount() : 0;
    if (count > 0)
        rec.focused = short(std::clamp<ccIndex>(rec.focused, 0, std::min(count - 1, SHRT_MAX)));
}
} // namespace

void Add_Video_Flow() {
    // Filled by the dialog and handed to the list; a cancelled one is freed.
    Vekt_Episode* record = New_Episode();
    if (record == nullptr)
        return;
    if (Run_Dialog(TVektaris::Episode_Dialog(Series_Selection), nullptr, record) == cmCancel) {
        Free_Episode(record);
        Index_Spare_Freed();
        return;
    }
    Working_Episode = record;
    TVektaris::Add_Episode(Working_Episode, &strt, &lst);
    current_episode = short(Working_Episode->episode_no);
    List_Changed = true;
}

void Change_Episode_Flow() {
    // A record chosen among those of its number stays the one edited.
    if (current_episode != 0 && Chosen_Working_Record() == nullptr)
        Working_Episode = TVektaris::Find_Episode(strt);
    if (Working_Episode == nullptr) {
        Run_Dialog(Msg_Dialog("No Working Episode!"));
        return;
    }
    // Edited in place: the record keeps its place in the list, even when renumbered.
    const int32_t numberBefore = Working_Episode->episode_no;
    if (Run_Dialog(TVektaris::Episode_Dialog(Series_Selection), Working_Episode, Working_Episode) !=
        cmCancel) {
        Index_Edited(Working_Episode, numberBefore);
        List_Changed = true;
    }
}

void Set_Current_Flow() {
    TVektaris::Set_Collection(strt);
    keepFocusInList(Episode_List.Episodes);
    if (Run_Dialog(TVektaris::Change_Current_Episode(), &Episode_List, &Episode_List) != cmCancel &&
        EmptyDB == 0) {
        current_episode = TVektaris::Find_Episode_No(strt, Episode_List.Episodes.focused);
        // The number chosen here names the first record that has it, not one chosen in Browse.
        if (current_episode != 0 && Chosen_Working_Record() != TVektaris::Find_Episode(strt))
            Working_Episode = nullptr;
    }
    // The items are the records' titles: delete frees only the collection and its array.
    delete Episode_List.Episodes.collection;
    Episode_List.Episodes.collection = nullptr;
}

void Change_Series_Flow() {
    // Saved first, whatever the user then chooses. A series that could not be saved stays
    // current, so that loading another does not throw its changes away, unless the user says
    // so; with no changes there is nothing to lose, and no failure keeps the user in it.
    if (!TVektaris::save(Series_Selection) && !Change_Series_Without_Saving())
        return;
    if (Run_Dialog(TVektaris::New_Series(), nullptr, &new_series) == cmCancel)
        return;
    // The load would throw the changes away: they go beside the file first.
    if (!Put_Unsaved_List_Aside())
        return;
    Series_Selection = short(new_series.Series_Choice + 1);
    TVektaris::load(Series_Selection);
}

void Delete_Episode_Flow() {
    // Only the working episode is deleted; with none, nothing changes. A record chosen in
    // Browse among those of its number is the one deleted.
    Vekt_Episode* first = TVektaris::Find_Episode(strt);
    Vekt_Episode* chosen = Chosen_Working_Record();
    if (first != nullptr)
        List_Changed = true;
    if (chosen != nullptr && chosen != first)
        current_episode = Delete_Record(chosen, &strt, &lst);
    else
        current_episode = TVektaris::Delete_Episode(&strt, &lst);
    Working_Episode = nullptr;
}

void Browse_Episodes_Flow() {
    // The list holds every record, so the count costs no walk: number order opens at once.
    Episode_Browse rows(strt, Live_Episodes(), Series_Selection);
    if (Browse_Order_Choice < browseOrderCount)
        rows.setOrder(Browse_Order(Browse_Order_Choice));
    Browse_Rec rec{};
    rec.order = ushort(rows.order());
    if (Run_Dialog(TVektaris::Browse_Dialog(rows, Series_Selection), &rec, &rec) == cmCancel)
        return;
    Browse_Order_Choice = rec.order;
    if (Vekt_Episode* chosen = rec.chosen) {
        Working_Episode = chosen;
        current_episode = short(chosen->episode_no);
    }
}

void TVektaris::about() { Run_Dialog(About_Dialog()); }

void TVektaris::statistics(const Vekt_Episode* strt) {
    const Catalogue_Totals totals = Total_Catalogue(strt);
    char message1[80];
    char message2[80];
    std::snprintf(message1, sizeof message1, "%c%lu", centreMark, totals.count);
    std::snprintf(message2, sizeof message2, "%c$%lld", centreMark, totals.total_price);
    Run_Dialog(Stats_Dialog(message1, message2));
}
