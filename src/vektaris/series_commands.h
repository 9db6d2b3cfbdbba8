// Saving the current list without a word, for a program asked to stop, and freeing it.
#pragma once

// Replaces the series' file with the list; false when it was not replaced or the series
// has no file. TVektaris::save does the same and then reports it.
bool Save_Series_Quietly(int series);

// Frees every record of the list; the list is empty and there is no working record.
void Free_Episode_List();
