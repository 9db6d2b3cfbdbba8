// The catalogue's program-wide state, its values at start-up, and the way back to them.
#include "records/catalogue_state.h"

#include "records/episode_index.h"
#include "records/episode_list.h"
#include "records/episode_pool.h"
#include "tv/collection.h"

#include <cassert>
#include <vector>

short Series_Selection = 1;
short current_episode = 0;
Vekt_Episode* strt = nullptr;
Vekt_Episode* lst = nullptr;
Vekt_Episode* Working_Episode = nullptr;
short EmptyDB = 0;
EpisodeRec Episode_List = {{nullptr, 0}};
Series_Info new_series = {0};
ushort Browse_Order_Choice = 0;
Series_Load Last_Load = Series_Load::none_yet;
bool List_Changed = false;

namespace {

// Given while the program starts, before main; built on first use, whatever the order in
// which the files' variables are set up.
std::vector<void (*)()>& alsoReset() {
    static std::vector<void (*)()> forgets;
    return forgets;
}

[[maybe_unused]] size_t lengthOf(const Vekt_Episode* first) {
    size_t length = 0;
    for (; first; first = first->next)
        length++;
    return length;
}

} // namespace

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
    Forget_Collected_Titles();
    Series_Selection = 1;
    current_episode = 0;
    EmptyDB = 0;
    new_series = {0};
    Browse_Order_Choice = 0;
    Last_Load = Series_Load::none_yet;
    List_Changed = false;
    for (void (*forget)() : alsoReset())
        forget();
}

void Reset_Also(void (*forget)()) { alsoReset().push_back(forget); }
