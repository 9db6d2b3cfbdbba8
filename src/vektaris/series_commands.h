// Saving the current list without a word, for a program asked to stop, and freeing it.
#pragma once

// Replaces the series' file with the list; false when it was not replaced or the series
// has no file. TVektaris::save does the same and then reports it. A file that the last load
// could not read whole is never replaced.
bool Save_Series_Quietly(int series);

// What the last load found of the current series' file. Before the first load the list
// holds nothing of any file; a file that is there but could not be read whole must not be
// replaced by the part of it that is in memory.
enum class Series_Load { none_yet, whole_or_new, part_of_the_file };
extern Series_Load Last_Load;

// Frees every record of the list; the list is empty and there is no working record.
void Free_Episode_List();

// Asks, after a failed save at exit, whether to quit all the same; true for quitting.
bool Quit_Without_Saving();
