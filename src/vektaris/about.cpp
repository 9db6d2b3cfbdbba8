/*
 * Builds a dialog of fixed text lines with a default OK button and runs it; the builder gives null
 * when the dialog itself cannot be allocated, and about hands the result straight to Run_Dialog.
 */
#include "vektaris.h"

#include "run_dialog.h"
#include "tv/button.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <new>

TDialog* TVektaris::About_Dialog() {
    TDialog* d = new (std::nothrow) TDialog(TRect(17, 1, 65, 21), "About");
    if (d == nullptr)
        return nullptr;
    d->insert(new TStaticText(TRect(15, 2, 28, 3), "The Vektaris"));
    d->insert(new TStaticText(TRect(14, 3, 30, 4), "Database Library"));
    d->insert(new TStaticText(TRect(12, 5, 33, 6), "Version 1.0"));
    d->insert(new TButton(TRect(19, 17, 29, 19), "O~K~", cmOK, bfDefault));
    d->selectNext(False);
    return d;
}

void TVektaris::about() { Run_Dialog(About_Dialog()); }
