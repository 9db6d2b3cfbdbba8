// Reading and writing a series file, and the texts of the boxes that report it.
#pragma once

#include "files/safe_file.h"
#include "records/episode.h"
#include "records/series.h"

constexpr const char* loadedText = "has been loaded!";
constexpr const char* savedText = "has been saved!";
constexpr const char* saveFailureText = "Can't Save Series!";

enum class Read_Result {
    loaded,
    // There is no such file: the series starts new.
    missing,
    // The file is there but cannot be opened.
    not_opened,
    // A read error or no memory for another record: the records before it were kept.
    incomplete
};

// Fills an empty list from a series file: whole records only, ascending by number, equal
// numbers in the reverse of their file order (as inserting them one by one would give).
Read_Result Read_Series_File(const char* file_name, Vekt_Episode** strt, Vekt_Episode** lst);

// Saves the list's records in list order as Write_File_Safely saves.
Save_Result Write_Series_File(const char* file_name, const Vekt_Episode* strt);

struct Side_File_Name {
    char text[64];
};

// Writes the list beside the series file as "<series file>.unsaved", after the records that
// an earlier side file of the user's holds; where that name is held by anything else (a link,
// a FIFO, a directory, another user's file) or cannot be written, to a new
// "<series file>.unsaved.XXXXXX". Needs no memory beyond what it holds from the start. True
// with the name the list went to.
bool Write_Side_File(const char* file_name, const Vekt_Episode* strt, Side_File_Name& written);
