// The flows of the menu commands that are not operations of the application: each runs its
// command to its end, dialogs included.
#pragma once

void Add_Video_Flow();
void Change_Episode_Flow();
void Set_Current_Flow();
void Change_Series_Flow();
void Delete_Episode_Flow();
void Browse_Episodes_Flow();
