// The episode list: ordered insertion, lookup and deletion by number, and the chooser's titles.
#include "records/episode_list.h"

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

// Numbers are compared as 32-bit values; a 16-bit number is sign-extended.
bool isNumbered(const Vekt_Episode* p, short number) { return p->episode_no == int32_t{number}; }

short numberOf(const Vekt_Episode* p) { return static_cast<short>(p->episode_no); }

// What Title_Collection built its titles from, so that a title chosen among them leads back to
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

short deleteByWalk(short number, Vekt_Episode** strt, Vekt_Episode** lst) {
    Vekt_Episode* head = *strt;
    if (!head)
        return -1;
    if (isNumbered(head, number)) {
        *strt = head->next;
        Free_Episode(head);
        if (*strt)
            return numberOf(*strt);
        *lst = nullptr;
        return 0;
    }
    for (Vekt_Episode* p = head; p->next; p = p->next) {
        Vekt_Episode* victim = p->next;
        if (!isNumbered(victim, number))
            continue;
        p->next = victim->next;
        Free_Episode(victim);
        if (!p->next) {
            *lst = p;
            return numberOf(p);
        }
        return numberOf(p->next);
    }
    return -1;
}

} // namespace

Vekt_Episode* First_Numbered(Vekt_Episode* strt, short number) {
    if (Episode_Index* index = Index_Of(strt))
        return index->firstOf(int32_t{number});
    for (Vekt_Episode* p = strt; p; p = p->next)
        if (isNumbered(p, number))
            return p;
    return nullptr;
}

void Insert_In_Order(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst) {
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

short Remove_Numbered(short number, Vekt_Episode** strt, Vekt_Episode** lst) {
    Episode_Index* index = Index_Of(*strt);
    if (!index) {
        const short next = deleteByWalk(number, strt, lst);
        Index_Removed_By_Walk();
        return next;
    }
    Vekt_Episode* victim = index->firstOf(int32_t{number});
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
        return numberOf(next);
    return before ? numberOf(before) : 0;
}

TStringCollection* Title_Collection(Vekt_Episode* strt) {
    TStringCollection* titles = new (std::nothrow) TStringCollection(300, 50);
    if (strt && titles) {
        insertTitles(*titles, strt);
        collected = {titles, strt, Index_Changes(), Episode_Frees()};
    }
    return titles;
}

void Forget_Collected_Titles() { collected = {}; }

short Number_Of_Title(Vekt_Episode* strt, TCollection* titles, short index) {
    if (!titles || index < 0 || index >= titles->getCount())
        return -1;
    const char* const episode_name = static_cast<const char*>(titles->at(index));
    if (collected.stillHold(titles, strt))
        return numberOf(
            reinterpret_cast<const Vekt_Episode*>(episode_name - offsetof(Vekt_Episode, title)));
    for (Vekt_Episode* p = strt; p; p = p->next)
        if (Compare_Titles(p->title, episode_name) == 0)
            return numberOf(p);
    return -1;
}
