// Load and save of the current series (the application's load and save), what they know of
// its file, and the questions asked when a save fails.
#pragma once

#include "files/series_file.h"

// Replaces the series' file with the list; false when it was not replaced or the series
// has no file. TVektaris::save does the same, asks and reports. A file that the last load
// could not read whole, or that another program wrote or replaced since, is never replaced.
bool Save_Series_Quietly(int series);

// Writes the list beside the series' file, as Write_Side_File writes it, for a program that
// must stop and may not replace that file. False when it was not written.
bool Save_Series_Aside(int series, Side_File_Name& written);

// What the last load found of the current series' file. Before the first load the list
// holds nothing of any file; a file that is there but could not be read whole (or at all)
// must not be replaced by the part of it that is in memory.
enum class Series_Load { none_yet, whole_or_new, part_of_the_file };
extern Series_Load Last_Load;

// Whether the list was changed (an episode added, an edit accepted, a delete) since it was
// loaded or last saved. While it was not, a save that fails loses nothing.
extern bool List_Changed;

// Frees every record of the list; the list is empty and there is no working record.
void Free_Episode_List();

// Back to the state of a program that has just started: the list freed, the program-wide
// state at its first values, nothing known of any series file and no series held.
void Reset_Catalogue_State();

// Before a list with changes that could not be saved is given up: puts it in the side file
// and tells where, or, when that fails too, tells that the changes will be lost and asks
// whether to go back to them. True for giving the list up; true at once when it holds no
// changes.
bool Put_Unsaved_List_Aside();

// Asks, after a failed save at exit, whether to quit all the same; true for quitting. No
// puts the list aside first, as Put_Unsaved_List_Aside does. Nothing is asked when the list
// holds no changes.
bool Quit_Without_Saving();

// Asks, after a failed save before Change Series, whether to go on to the chooser all the
// same; true for going on. Nothing is asked when the list holds no changes. The list is put
// aside only once another series is chosen.
bool Change_Series_Without_Saving();
