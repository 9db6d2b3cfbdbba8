// The application's list operations: each works on the list passed to it and on the working
// number or the chooser's record, through the episode list's own operations.
#include "app/vektaris.h"

#include "records/catalogue_state.h"
#include "records/episode_list.h"
#include "tv/collection.h"

Vekt_Episode* TVektaris::Find_Episode(Vekt_Episode* strt) {
    return First_Numbered(strt, current_episode);
}

void TVektaris::Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst) {
    Insert_In_Order(i, strt, lst);
}

short TVektaris::Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst) {
    return Remove_Numbered(current_episode, strt, lst);
}

void TVektaris::Set_Collection(Vekt_Episode* strt) {
    Episode_List.Episodes.collection = Title_Collection(strt);
    // Without a collection the chooser has nothing to show, as for an empty list.
    EmptyDB = strt && Episode_List.Episodes.collection ? 0 : 1;
}

short TVektaris::Find_Episode_No(Vekt_Episode* strt, short index) {
    return Number_Of_Title(strt, Episode_List.Episodes.collection, index);
}
