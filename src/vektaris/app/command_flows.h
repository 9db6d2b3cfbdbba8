// The flows of the menu commands that are not load, save or print: each runs its command to
// its end, dialogs included.
#pragma once

#include "records/episode.h"

void Add_Video_Flow();
void Change_Episode_Flow();
void Set_Current_Flow();
void Change_Series_Flow();
void Delete_Episode_Flow();
void About_Flow();
void Statistics_Flow(const Vekt_Episode* strt);
