/*
 * Builds the print dialog and keeps its file name in step with the chosen format. Print_Dialog
 * inserts the controls in the order of the Print_Options fields, because setData and getData walk
 * them in that order. While the dialog runs, TPrintDialog compares the format after each event
 * with the one last seen and swaps the extension of an untouched default name.
 */
#include "ui/print_catalog_dialog.h"

#include "files/print_catalog_format.h"

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/window.h"

#include <cstring>
#include <new>

namespace {
class TPrintDialog : public TDialog {
public:
    TPrintDialog(const TRect& bounds, const std::string& stem)
        : TDialog(bounds, "Print Catalog"), stem(stem) {}

    // A record may arrive with CSV chosen. Without noting that here, the first event would pass
    // for a change of format and could rewrite a ".txt" name the caller had given.
    void setData(void* rec) override {
        TDialog::setData(rec);
        shownFormat = format();
    }

    // The base class acts first, so that format() already sees the button this event has pressed.
    void handleEvent(TEvent& event) override {
        TDialog::handleEvent(event);
        const ushort chosen = format();
        if (chosen == shownFormat)
            return;
        // An edited name stays; the default one changes with the format.
        if (nameLine->data == Catalog_File_Name(stem, shownFormat)) {
            // Zeroed and filled with at most 79 characters, the buffer stays terminated even for a
            // long stem.
            char name[catalogNameSize] = {};
            std::strncpy(name, Catalog_File_Name(stem, chosen).c_str(), sizeof name - 1);
            nameLine->setData(name);
            nameLine->drawView();
        }
        shownFormat = chosen;
    }

    TInputLine* nameLine = nullptr;
    TRadioButtons* formatButtons = nullptr;

private:
    // Radio buttons hand out the position of the chosen item, so the items must stand in the order
    // of the Catalog_Format values.
    ushort format() {
        ushort value = 0;
        formatButtons->getData(&value);
        return value;
    }

    std::string stem;
    ushort shownFormat = plainTextFormat;
};
} // namespace

std::string Catalog_File_Name(const std::string& stem, ushort format) {
    return stem + (format == csvFormat ? ".csv" : ".txt");
}

TDialog* Print_Dialog(const std::string& stem, const char* printer) {
    // The printer's choice takes three rows more.
    const int extra = printer != nullptr ? 3 : 0;
    // With a printer the box spans rows 3 to 18 instead of 4 to 16, one row more above and two
    // below.
    TPrintDialog* d =
        new (std::nothrow) TPrintDialog(TRect(14, 4 - extra / 2, 66, 16 + extra - extra / 2), stem);
    if (d == nullptr)
        return nullptr;
    d->nameLine = new TInputLine(TRect(3, 3, 49, 4), catalogNameSize);
    d->insert(d->nameLine);
    d->insert(new TLabel(TRect(2, 2, 13, 3), "File name:", d->nameLine));
    d->formatButtons =
        new TRadioButtons(TRect(3, 6, 23, 8), new TSItem("Plain text", new TSItem("CSV", nullptr)));
    d->insert(d->formatButtons);
    d->insert(new TLabel(TRect(2, 5, 10, 6), "Format:", d->formatButtons));
    TView* order = new TRadioButtons(TRect(26, 6, 49, 8),
                                     new TSItem("Episode number", new TSItem("Title", nullptr)));
    d->insert(order);
    d->insert(new TLabel(TRect(25, 5, 32, 6), "Order:", order));
    // The item order matches Print_Destination: File is 0, the printer 1. For "lp" the second item
    // reads "Printer (lp), plain text".
    if (printer != nullptr) {
        const std::string printerItem = std::string("Printer (") + printer + "), plain text";
        TView* destination = new TRadioButtons(
            TRect(3, 10, 49, 11), new TSItem("File", new TSItem(printerItem.c_str(), nullptr)));
        d->insert(destination);
        d->insert(new TLabel(TRect(2, 9, 15, 10), "Destination:", destination));
    }
    d->insert(new TButton(TRect(14, 9 + extra, 24, 11 + extra), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(28, 9 + extra, 38, 11 + extra), "~C~ancel", cmCancel, bfNormal));
    // Moves the focus to the file name, the first control inserted.
    d->selectNext(False);
    return d;
}
