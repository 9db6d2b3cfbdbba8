/*
 * Builds the browse dialog and ties its views to one shared Episode_Browse. Typing in the find
 * line narrows the rows through a callback, while a change of order is noticed by comparing the
 * radio buttons with the rows after an event. Either way the list must be reloaded afterwards,
 * since its range and focus belong to the former rows. The dialog ends with cmOK when a row is
 * selected in the list or Enter finds a single row left.
 */
#include "ui/browse_dialog.h"

#include "records/episode_browse.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/desktop.h"
#include "tv/label.h"
#include "tv/program.h"
#include "tv/scrollbar.h"
#include "tv/window.h"
#include "ui/browse_views.h"
#include "ui/msgbox.h"
#include "ui/run_dialog.h"

#include <new>

namespace {

// An order or a find that memory could not hold leaves all the episodes shown.
constexpr const char* shortOfMemoryText = "Not enough memory!";

class TBrowseDialog : public TDialog {
public:
    TBrowseDialog(const TRect& bounds, Episode_Browse& rows)
        : TDialog(bounds, "Browse Episodes"), rows(rows) {
        growMode = gfGrowHiX | gfGrowHiY;
    }

    void handleEvent(TEvent& event) override {
        if (event.what == evBroadcast && event.message.command == cmListItemSelected &&
            event.message.infoPtr == list) {
            clearEvent(event);
            endModal(cmOK);
            return;
        }
        TDialog::handleEvent(event);
        ushort marked = 0;
        if (order != nullptr)
            order->getData(&marked);
        // Comparing values after the base class has run catches a change by key, mouse or label
        // alike; the upper bound keeps the cast within Browse_Order.
        if (marked != ushort(rows.order()) && marked < browseOrderCount) {
            const bool sorted = rows.setOrder(Browse_Order(marked));
            list->reload();
            // After a failed sort the controls are set back to match the rows: the button of the
            // order in use and an empty find. setData does not pass through the find's
            // handleEvent, so it starts no new find.
            if (!sorted) {
                marked = ushort(rows.order());
                order->setData(&marked);
                char none[browseFindLength] = {};
                find->setData(none);
                Run_Dialog(Error_Dialog(shortOfMemoryText));
            }
        }
    }

    void findChanged() {
        const bool found = rows.find(find->data);
        list->reload();
        if (!found)
            Run_Dialog(Error_Dialog(shortOfMemoryText));
    }

    // With no row or several left, Enter moves to the list instead of accepting.
    void findEntered() {
        if (rows.rows() == 1)
            endModal(cmOK);
        else
            list->select();
    }

    // Held by reference, so the rows must outlive the dialog.
    Episode_Browse& rows;
    TBrowseFind* find = nullptr;
    TBrowseList* list = nullptr;
    TRadioButtons* order = nullptr;
};

template <class View> View* growing(View* view, uchar mode) {
    view->growMode = mode;
    return view;
}

} // namespace

// Rows from the top: the find and the count, the heading, the list, the focused episode's
// details, then the order and the buttons; all follow the desktop's size.
TDialog* Browse_Episodes_Dialog(Episode_Browse& rows, int series) {
    const TRect desk =
        TProgram::deskTop != nullptr ? TProgram::deskTop->getExtent() : TRect(0, 0, 80, 23);
    const int w = desk.b.x - desk.a.x, h = desk.b.y - desk.a.y;
    auto* d = new (std::nothrow) TBrowseDialog(desk, rows);
    if (d == nullptr)
        return nullptr;
    // Turbo Vision transfers a dialog's data in the order of insertion, so find, list and order
    // must be inserted in the order of Browse_Rec's fields.
    d->find = growing(new TBrowseFind(TRect(8, 1, w - 31, 2), browseFindLength), gfGrowHiX);
    d->insert(d->find);
    d->insert(new TLabel(TRect(1, 1, 8, 2), "~F~ind:", d->find));
    d->insert(growing(new TBrowseCount(TRect(w - 31, 1, w - 2, 2), rows), gfGrowLoX | gfGrowHiX));
    auto* bar = new TScrollBar(TRect(w - 2, 3, w - 1, h - 8));
    d->insert(bar);
    // Made before the heading and the details, which keep a reference to it.
    d->list = new TBrowseList(TRect(1, 3, w - 2, h - 8), bar, rows);
    d->insert(d->list);
    d->insert(growing(new TBrowseHeading(TRect(1, 2, w - 2, 3), *d->list), gfGrowHiX));
    d->insert(growing(new TBrowseDetails(TRect(2, h - 8, w - 2, h - 4), *d->list, series),
                      gfGrowHiX | gfGrowLoY | gfGrowHiY));
    // The buttons stand in the order of Browse_Order's values, because handleEvent casts the
    // marked index to that type.
    d->order = growing(
        new TRadioButtons(
            TRect(9, h - 3, 56, h - 2),
            new TSItem("Number",
                       new TSItem("Title", new TSItem("Air Date", new TSItem("Price", nullptr))))),
        gfGrowLoY | gfGrowHiY);
    // Marks the order already in use, so that the first event does not sort again.
    ushort marked = ushort(rows.order());
    d->order->setData(&marked);
    d->insert(d->order);
    d->insert(growing(new TLabel(TRect(1, h - 3, 9, h - 2), "~O~rder:", d->order),
                      gfGrowLoY | gfGrowHiY));
    d->insert(growing(new TButton(TRect(w - 24, h - 3, w - 14, h - 1), "O~K~", cmOK, bfDefault),
                      gfGrowAll));
    d->insert(
        growing(new TButton(TRect(w - 13, h - 3, w - 3, h - 1), "~C~ancel", cmCancel, bfNormal),
                gfGrowAll));
    TBrowseDialog* dialog = d;
    // Set once the list exists, because both callbacks use it.
    d->find->changed = [dialog] { dialog->findChanged(); };
    d->find->entered = [dialog] { dialog->findEntered(); };
    d->selectNext(False);
    return d;
}
