// Saving the current list without a word, for a program asked to stop.
#pragma once

// Replaces the series' file with the list; false when it was not replaced or the series
// has no file. TVektaris::save does the same and then reports it.
bool Save_Series_Quietly(int series);
