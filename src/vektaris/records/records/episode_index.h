// Beside the episode list: for each number of an ascending list, the last record of its run,
// in an array in number order. The first record of a number and the record after which an insertion
// goes are then found by a binary search instead of a walk, with the walk's answers.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Episode_Index {
public:
    // The first record with the number, or null.
    Vekt_Episode* firstOf(int32_t number) const;
    // The last record with a smaller number, after which an insertion goes; null at the head.
    Vekt_Episode* lastBefore(int32_t number) const;
    // The record went in front of the records with its number, or into a run of its own.
    void inserted(const Vekt_Episode* record, Vekt_Episode* head);
    // The first record with its number left the list and is freed next.
    void removed(const Vekt_Episode* record, Vekt_Episode* head);

private:
    friend struct Index_Keeper;
    size_t runOf(int32_t number) const;
    void follow(Vekt_Episode* newHead);

    std::vector<Vekt_Episode*> lasts;
    Vekt_Episode* head = nullptr;
    // The pool's count of frees when the index last saw the list.
    size_t frees = 0;
};

// The index of the list that starts at head, built by one walk when it describes another
// list, or when records were freed or renumbered behind it. Null when that list is not
// ascending (as after a renumbering in place) or memory runs out: its operations then walk.
Episode_Index* Index_Of(Vekt_Episode* head);
// After an operation that walked a list that has no index: an insertion, which leaves a list
// as ascending as it was, or a deletion, which may not.
void Index_Inserted_By_Walk(Vekt_Episode* head);
void Index_Removed_By_Walk();
// A load linked an ascending list: the last record of each run of equal numbers, in order.
void Index_Loaded(Vekt_Episode* head, std::vector<Vekt_Episode*>&& lasts);
// A record of the list was edited in place; a new number may break the order.
void Index_Edited(const Vekt_Episode* record, int32_t numberBefore);
// A record that was never in the list was just freed: the index still holds.
void Index_Spare_Freed();
// The list was freed, and with it the index.
void Index_Forget();
// Counts every change of the list that the index hears of, so that what was taken from the
// list (the chooser's titles) can tell whether it still holds.
uint64_t Index_Changes();
