// The episode list: ordered insertion, the working episode, and the titles for the chooser.
#include "app/vektaris.h"

#include "records/catalogue_state.h"
#include "records/episode_index.h"
#include "records/episode_pool.h"
#include "records/title_sort.h"
#include "tv/collection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Numbers are compared as 32-bit values; the working number is sign-extended.
bool isWorking(const Vekt_Episode* p) { return p->episode_no == int32_t{current_episode}; }

short workingNumberOf(const Vekt_Episode* p) { return static_cast<short>(p->episode_no); }

// What Set_Collection built its titles from, so that a title chosen among them leads back to
// its record as long as nothing has changed the list since.
struct Collected_Titles {
    const TCollection* titles = nullptr;
    const Vekt_Episode* head = nullptr;
    uint64_t changes = 0;
    size_t frees = 0;

    bool stillHold(const TCollection* chosen, const Vekt_Episode* strt) const {
        return chosen == titles && strt == head && Index_Changes() == changes &&
               Episode_Frees() == frees;
    }
} collected;

// The items point into the records, one for each different title, the first record of each
// in list order, as inserting the titles in list order would keep. Sorted by a string sort,
// they are appended in order. Short of memory, the titles are inserted in list order.
void insertTitles(TStringCollection& titles, Vekt_Episode* strt) {
    std::vector<const Vekt_Episode*> listed;
    std::vector<Title_Place> sorted;
    try {
        for (Vekt_Episode* p = strt; p; p = p->next) {
            sorted.push_back(Title_Place_Of(*p, listed.size()));
            listed.push_back(p);
        }
    } catch (const std::bad_alloc&) {
        for (Vekt_Episode* p = strt; p; p = p->next)
            titles.insert(p->title);
        return;
    }
    Sort_By_Title(listed.data(), sorted.data(), listed.size());
    titles.setLimit(ccIndex(std::min<size_t>(listed.size(), size_t(maxCollectionSize))));
    for (const Title_Place& item : sorted) {
        if (item.chunk == 1)
            continue;
        if (titles.getCount() == maxCollectionSize)
            break;
        titles.atInsert(titles.getCount(), const_cast<char*>(listed[item.place]->title));
    }
}

// The walks of the design, for a list that the index cannot answer for.
void insertByWalk(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst) {
    if (!*lst) {
        i->next = nullptr;
        *strt = *lst = i;
        return;
    }
    Vekt_Episode* before = nullptr;
    for (Vekt_Episode* p = *strt; p; before = p, p = p->next) {
        // In front of every record with the same number.
        if (p->episode_no >= i->episode_no) {
            if (before)
                before->next = i;
            else
                *strt = i;
            i->next = p;
            return;
        }
    }
    (*lst)->next = i;
    i->next = nullptr;
    *lst = i;
}

short deleteByWalk(Vekt_Episode** strt, Vekt_Episode** lst) {
    Vekt_Episode* head = *strt;
    if (!head)
        return -1;
    if (isWorking(head)) {
        *strt = head->next;
        Free_Episode(head);
        if (*strt)
            return workingNumberOf(*strt);
        *lst = nullptr;
        return 0;
    }
    for (Vekt_Episode* p = head; p->next; p = p->next) {
        Vekt_Episode* victim = p->next;
        if (!isWorking(victim))
            continue;
        p->next = victim->next;
        Free_Episode(victim);
        if (!p->next) {
            *lst = p;
            return workingNumberOf(p);
        }
        return workingNumberOf(p->next);
    }
    return -1;
}

} // namespace

Vekt_Episode* TVektaris::Find_Episode(Vekt_Episode* strt) {
    if (Episode_Index* index = Index_Of(strt))
        return index->firstOf(int32_t{current_episode});
    for (Vekt_Episode* p = strt; p; p = p->next)
        if (isWorking(p))
            return p;
    return nullptr;
}

void TVektaris::Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst) {
    Episode_Index* index = Index_Of(*strt);
    if (index) {
        Vekt_Episode* before = index->lastBefore(i->episode_no);
        Vekt_Episode* after = *strt;
        if (before)
            after = before->next;
        if (before)
            before->next = i;
        else
            *strt = i;
        i->next = after;
        if (!after)
            *lst = i;
        index->inserted(i, *strt);
        return;
    }
    insertByWalk(i, strt, lst);
    Index_Inserted_By_Walk(*strt);
}

short TVektaris::Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst) {
    Episode_Index* index = Index_Of(*strt);
    if (!index) {
        const short next = deleteByWalk(strt, lst);
        Index_Removed_By_Walk();
        return next;
    }
    Vekt_Episode* victim = index->firstOf(int32_t{current_episode});
    if (!victim)
        return -1;
    Vekt_Episode* before = index->lastBefore(victim->episode_no);
    if (before)
        before->next = victim->next;
    else
        *strt = victim->next;
    if (!victim->next)
        *lst = before;
    index->removed(victim, *strt);
    Vekt_Episode* next = victim->next;
    Free_Episode(victim);
    if (next)
        return workingNumberOf(next);
    return before ? workingNumberOf(before) : 0;
}

void TVektaris::Set_Collection(Vekt_Episode* strt) {
    TStringCollection* titles = new (std::nothrow) TStringCollection(300, 50);
    Episode_List.Episodes.collection = titles;
    // Without a collection the chooser has nothing to show, as for an empty list.
    if (!strt || !titles) {
        EmptyDB = 1;
        return;
    }
    insertTitles(*titles, strt);
    collected = {titles, strt, Index_Changes(), Episode_Frees()};
    EmptyDB = 0;
}

short TVektaris::Find_Episode_No(Vekt_Episode* strt, short index) {
    TCollection* titles = Episode_List.Episodes.collection;
    if (!titles || index < 0 || index >= titles->getCount())
        return -1;
    const char* const episode_name = static_cast<const char*>(titles->at(index));
    if (collected.stillHold(titles, strt))
        return workingNumberOf(
            reinterpret_cast<const Vekt_Episode*>(episode_name - offsetof(Vekt_Episode, title)));
    for (Vekt_Episode* p = strt; p; p = p->next)
        if (Compare_Titles(p->title, episode_name) == 0)
            return workingNumberOf(p);
    return -1;
}
