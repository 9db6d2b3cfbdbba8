// The dialog that asks where and how to print the catalogue.
#pragma once

#include "tv/ttypes.h"

#include <string>

class TDialog;

constexpr int catalogNameSize = 80;

// The values of the destination's radio buttons.
enum Print_Destination : unsigned short { toFile = 0, toPrinter = 1 };

// The dialog's data record, in the order of its controls. A dialog without the printer
// leaves destination as it was given.
struct Print_Options {
    char file_name[catalogNameSize];
    ushort format; // a Catalog_Format
    ushort order;  // a Catalog_Order
    ushort destination;
};

// The default file name of a catalogue in a format: the stem with ".txt" or ".csv".
std::string Catalog_File_Name(const std::string& stem, ushort format);

// Returns the dialog unexecuted, or null when it cannot be created. While the file name is
// the default one of the format chosen, it follows the format. A printer command (its name,
// e.g. "lp") adds the choice of the printer as destination; null offers the file alone.
TDialog* Print_Dialog(const std::string& stem, const char* printer);
