// The current series' file as this run of the program knows it: loading it into the list,
// saving the list over it or beside it, and what the last load and save found.
#pragma once

#include "files/rollback_journal.h"
#include "files/series_file.h"

// What a load found besides the records.
struct Series_Found {
    Read_Result read = Read_Result::loaded;
    Interrupted_Save interrupted = Interrupted_Save::none;
    // Another running copy of the program holds the series too.
    bool other_copy = false;
};

// Replaces the list with the series' records and holds the series' lock; after a read, whole
// or in part, the first record is the working episode. False, with the list empty and no
// lock held, when the number is no series.
bool Load_Series(int series, Series_Found& found);

// Why the list may not replace the series' file, which the last load could not read whole;
// null when it may.
const char* Why_Not_Savable();

// Whether another program has written or replaced the series' file since the last load or
// save. A file that is gone holds no one's work; before the first load nothing is known.
bool Changed_Elsewhere(const Series_Entry& file);

// Replaces the series' file with the list; null when it did, otherwise why not, for the box.
const char* Write_Series(const Series_Entry& file);

// Replaces the series' file with the list; false when it was not replaced or the series
// has no file. A file that the last load could not read whole, or that another program wrote
// or replaced since, is never replaced.
bool Save_Series_Quietly(int series);

// Writes the list beside the series' file, as Write_Side_File writes it, for a program that
// must stop and may not replace that file. False when it was not written.
bool Save_Series_Aside(int series, Side_File_Name& written);
