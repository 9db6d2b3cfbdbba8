/*
 * Checks the working-record pointer against the working number, and removes a record by its
 * address, so that records of equal numbers stay distinct.
 */
#include "records/chosen_episode.h"

#include "records/catalogue_state.h"
#include "records/episode_index.h"
#include "records/episode_pool.h"

Vekt_Episode* Chosen_Working_Record() {
    if (Working_Episode != nullptr && Working_Episode->episode_no == int32_t{current_episode})
        return Working_Episode;
    return nullptr;
}

short Delete_Record(Vekt_Episode* record, Vekt_Episode** strt, Vekt_Episode** lst) {
    // The index finds the run of the record's number; without one the list is walked.
    Vekt_Episode* before = nullptr;
    if (Episode_Index* index = Index_Of(*strt))
        before = index->lastBefore(record->episode_no);
    Vekt_Episode* p = before != nullptr ? before->next : *strt;
    // The list has no back links, so before trails p by one record to give the unlinking its
    // predecessor.
    for (; p != nullptr && p != record; p = p->next)
        before = p;
    if (p == nullptr)
        return -1;
    if (before != nullptr)
        before->next = record->next;
    else
        *strt = record->next;
    if (record->next == nullptr)
        *lst = before;
    // Read before the record is freed, as the answer needs it: from 3, 5, 7, deleting 5 answers 7
    // and deleting 7 answers 5.
    Vekt_Episode* next = record->next;
    Free_Episode(record);
    Index_Removed_By_Walk();
    if (next != nullptr)
        return short(next->episode_no);
    return before != nullptr ? short(before->episode_no) : 0;
}
