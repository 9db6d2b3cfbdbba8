// Print Catalog: the current series' catalogue to a file or the printer, as the user chooses.
#pragma once

// Asks where and how in a dialog, then prints and reports the outcome in a box.
void Print_Catalog();
