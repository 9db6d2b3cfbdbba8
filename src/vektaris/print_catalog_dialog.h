// The dialog that asks where and how to print the catalogue.
#pragma once

#include "tv/ttypes.h"

class TDialog;

constexpr int catalogNameSize = 80;

// The dialog's data record, in the order of its controls.
struct Print_Options {
    char file_name[catalogNameSize];
    ushort format; // a Catalog_Format
    ushort order;  // a Catalog_Order
};

// Returns the dialog unexecuted, or null when it cannot be created.
TDialog* Print_Dialog();
