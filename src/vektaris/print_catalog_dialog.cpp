/*
 * Builds the print dialog, whose controls go in in the order of the fields of Print_Options,
 * because the dialog's data is copied control by control in that order; labels and buttons take up
 * none of it.
 */
#include "print_catalog_dialog.h"

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/window.h"

#include <new>

TDialog* Print_Dialog() {
    TDialog* d = new (std::nothrow) TDialog(TRect(14, 4, 66, 16), "Print Catalog");
    if (d == nullptr)
        return nullptr;
    TView* name = new TInputLine(TRect(3, 3, 49, 4), catalogNameSize);
    d->insert(name);
    d->insert(new TLabel(TRect(2, 2, 13, 3), "File name:", name));
    // The record gets the chosen item's index: 0 for plain text, 1 for CSV.
    TView* format =
        new TRadioButtons(TRect(3, 6, 23, 8), new TSItem("Plain text", new TSItem("CSV", nullptr)));
    d->insert(format);
    d->insert(new TLabel(TRect(2, 5, 10, 6), "Format:", format));
    TView* order = new TRadioButtons(TRect(26, 6, 49, 8),
                                     new TSItem("Episode number", new TSItem("Title", nullptr)));
    d->insert(order);
    d->insert(new TLabel(TRect(25, 5, 32, 6), "Order:", order));
    d->insert(new TButton(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(28, 9, 38, 11), "~C~ancel", cmCancel, bfNormal));
    // The last insertion leaves a button current; going on from there wraps round to the file
    // name.
    d->selectNext(False);
    return d;
}
