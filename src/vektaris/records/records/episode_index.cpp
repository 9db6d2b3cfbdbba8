// The number index of the episode list, and the one list it describes.
#include "records/episode_index.h"

#include "records/episode_pool.h"

#include <algorithm>
#include <new>
#include <utility>

struct Index_Keeper {
    enum class State { stale, ascending, walked };

    // Walks the list once: its runs, when it is ascending.
    void build(Vekt_Episode* head) {
        index.lasts.clear();
        index.head = head;
        index.frees = Episode_Frees();
        changes++;
        state = State::ascending;
        for (Vekt_Episode* p = head; p; p = p->next) {
            if (state != State::ascending)
                break;
            if (p->next && p->next->episode_no < p->episode_no) {
                state = State::walked;
                dropRuns();
            } else if (!p->next || p->next->episode_no != p->episode_no) {
                addRun(p);
            }
        }
    }

    void addRun(Vekt_Episode* last) {
        try {
            index.lasts.push_back(last);
        } catch (const std::bad_alloc&) {
            state = State::walked;
            dropRuns();
        }
    }

    void dropRuns() { std::vector<Vekt_Episode*>().swap(index.lasts); }

    // A record is in one list only, so its head names it.
    bool describes(const Vekt_Episode* head) const {
        return state != State::stale && index.head == head && index.frees == Episode_Frees();
    }

    void insertedByWalk(Vekt_Episode* head) {
        // Whatever its order, an insertion before the first record that is not smaller
        // neither makes nor mends a place where the numbers go down.
        if (state == State::walked)
            index.follow(head);
        else
            state = State::stale;
    }

    void loaded(Vekt_Episode* head, std::vector<Vekt_Episode*>&& lasts) {
        index.lasts = std::move(lasts);
        index.head = head;
        index.frees = Episode_Frees();
        state = State::ascending;
        changes++;
    }

    void spareFreed() {
        if (index.frees + 1 == Episode_Frees())
            index.frees++;
    }

    Episode_Index index;
    State state = State::stale;
    uint64_t changes = 0;
};

namespace {
Index_Keeper keeper;
} // namespace

size_t Episode_Index::runOf(int32_t number) const {
    // The numbers are the records': an array of them beside would cost more than the few
    // records a search reads.
    return size_t(
        std::lower_bound(lasts.begin(), lasts.end(), number,
                         [](const Vekt_Episode* last, int32_t n) { return last->episode_no < n; }) -
        lasts.begin());
}

void Episode_Index::follow(Vekt_Episode* newHead) {
    head = newHead;
    keeper.changes++;
}

Vekt_Episode* Episode_Index::firstOf(int32_t number) const {
    const size_t run = runOf(number);
    if (run == lasts.size() || lasts[run]->episode_no != number)
        return nullptr;
    // Not one conditional expression: the link is a packed field, which no reference may name.
    if (run == 0)
        return head;
    return lasts[run - 1]->next;
}

Vekt_Episode* Episode_Index::lastBefore(int32_t number) const {
    const size_t run = runOf(number);
    return run == 0 ? nullptr : lasts[run - 1];
}

void Episode_Index::inserted(const Vekt_Episode* record, Vekt_Episode* newHead) {
    follow(newHead);
    const size_t run = runOf(record->episode_no);
    if (run < lasts.size() && lasts[run]->episode_no == record->episode_no)
        return;
    try {
        lasts.insert(lasts.begin() + ptrdiff_t(run), const_cast<Vekt_Episode*>(record));
    } catch (const std::bad_alloc&) {
        keeper.state = Index_Keeper::State::stale;
    }
}

void Episode_Index::removed(const Vekt_Episode* record, Vekt_Episode* newHead) {
    follow(newHead);
    frees = Episode_Frees() + 1;
    const size_t run = runOf(record->episode_no);
    if (lasts[run] == record) {
        lasts.erase(lasts.begin() + ptrdiff_t(run));
    }
}

Episode_Index* Index_Of(Vekt_Episode* head) {
    if (!keeper.describes(head))
        keeper.build(head);
    return keeper.state == Index_Keeper::State::ascending ? &keeper.index : nullptr;
}

void Index_Inserted_By_Walk(Vekt_Episode* head) { keeper.insertedByWalk(head); }

void Index_Removed_By_Walk() {
    keeper.state = Index_Keeper::State::stale;
    keeper.changes++;
}

void Index_Loaded(Vekt_Episode* head, std::vector<Vekt_Episode*>&& lasts) {
    keeper.loaded(head, std::move(lasts));
}

void Index_Edited(const Vekt_Episode* record, int32_t numberBefore) {
    keeper.changes++;
    if (record->episode_no != numberBefore)
        keeper.state = Index_Keeper::State::stale;
}

void Index_Spare_Freed() { keeper.spareFreed(); }

void Index_Forget() {
    keeper.dropRuns();
    keeper.state = Index_Keeper::State::stale;
    keeper.changes++;
}

uint64_t Index_Changes() { return keeper.changes; }
