// The episode list: ordered insertion, the working episode, and the titles for the chooser.
#include "episode_list.h"

#include "catalogue_state.h"
#include "episode_pool.h"
#include "tv/collection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Numbers are compared as 32-bit values; the working number is sign-extended.
bool isWorking(const Vekt_Episode* p) { return p->episode_no == int32_t{current_episode}; }

short workingNumberOf(const Vekt_Episode* p) { return static_cast<short>(p->episode_no); }

// A title and the place of its record in the list.
struct Placed_Title {
    char* title;
    size_t place;
};

// The titles of the list in list order, in one walk: the records lie all over memory, so
// every walk costs a cache miss a record. Null when memory runs out; free it with std::free.
Placed_Title* collectTitles(Vekt_Episode* strt, size_t& count) {
    Placed_Title* titles = nullptr;
    size_t capacity = 0;
    count = 0;
    for (Vekt_Episode* p = strt; p; p = p->next) {
        if (count == capacity) {
            capacity = capacity ? 2 * capacity : 1024;
            auto* grown =
                static_cast<Placed_Title*>(std::realloc(titles, capacity * sizeof(Placed_Title)));
            if (!grown) {
                std::free(titles);
                return nullptr;
            }
            titles = grown;
        }
        titles[count] = {p->title, count};
        count++;
    }
    return titles;
}

// The items point into the records, one for each different title. Sorted first, they are
// appended in order, each after a comparison with the one before, so a long list costs a
// sort. Of equal titles the first in list order sorts first and is kept, as inserting in
// list order keeps it. Short of memory, the titles are inserted in list order.
void insertTitles(TStringCollection& titles, Vekt_Episode* strt) {
    size_t count = 0;
    std::unique_ptr<Placed_Title, decltype(&std::free)> sorted(collectTitles(strt, count),
                                                               &std::free);
    if (!sorted) {
        for (Vekt_Episode* p = strt; p; p = p->next)
            titles.insert(p->title);
        return;
    }
    Placed_Title* first = sorted.get();
    std::sort(first, first + count, [](const Placed_Title& a, const Placed_Title& b) {
        const int order = Compare_Titles(a.title, b.title);
        return order < 0 || (order == 0 && a.place < b.place);
    });
    Placed_Title* end =
        std::unique(first, first + count, [](const Placed_Title& a, const Placed_Title& b) {
            return Compare_Titles(a.title, b.title) == 0;
        });
    const ccIndex different =
        ccIndex(std::min<size_t>(size_t(end - first), size_t(maxCollectionSize)));
    titles.setLimit(different);
    for (ccIndex i = 0; i < different; i++)
        titles.atInsert(i, first[i].title);
}

} // namespace

Vekt_Episode* Find_Episode(Vekt_Episode* strt) {
    for (Vekt_Episode* p = strt; p; p = p->next)
        if (isWorking(p))
            return p;
    return nullptr;
}

void Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst) {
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

short Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst) {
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

void Set_Collection(Vekt_Episode* strt) {
    TStringCollection* titles = new (std::nothrow) TStringCollection(300, 50);
    Episode_List.Episodes.collection = titles;
    // Without a collection the chooser has nothing to show, as for an empty list.
    if (!strt || !titles) {
        EmptyDB = 1;
        return;
    }
    insertTitles(*titles, strt);
    EmptyDB = 0;
}

short Find_Episode_No(Vekt_Episode* strt, short index) {
    TCollection* titles = Episode_List.Episodes.collection;
    if (!titles || index < 0 || index >= titles->getCount())
        return -1;
    episode_name = titles->at(index);
    for (Vekt_Episode* p = strt; p; p = p->next)
        if (Compare_Titles(p->title, static_cast<const char*>(episode_name)) == 0)
            return workingNumberOf(p);
    return -1;
}
