// The catalogue out of and into a series without the screen: --print and --import.
#pragma once

#include "app/command_line.h"

// Writes the series' catalogue as Print Catalog writes it, to the line's file or to standard
// output; the exit status. Messages go to standard error.
int Print_Catalogue_Out(const Command_Line& line);

// Adds the episodes of the line's CSV file to the series and saves it as the program saves
// it; the exit status. Any refused row, another copy of the program with the series open,
// or a series file that cannot be read whole leaves the series file as it was.
int Import_Catalogue(const Command_Line& line);
