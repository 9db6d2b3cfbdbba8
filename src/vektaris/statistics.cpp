#include "vektaris.h"

#include "catalogue_totals.h"
#include "run_dialog.h"
#include "tv/button.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <cstdio>
#include <new>

namespace {
// The count and total views are widened by this on each side, so that any value shows whole
// while a centred text that fitted the narrow views keeps its columns.
constexpr int valueMargin = 8;

TRect widened(int ax, int ay, int bx, int by) {
    return TRect(ax - valueMargin, ay, bx + valueMargin, by);
}
} // namespace

TDialog* TVektaris::Stats_Dialog(char* message1, char* message2) {
    TDialog* d = new (std::nothrow) TDialog(TRect(13, 4, 67, 18), "Library Statistics");
    if (d == nullptr)
        return nullptr;
    d->insert(new TButton(TRect(20, 11, 30, 13), "O~K~", cmOK, bfDefault));
    d->insert(
        new TStaticText(TRect(3, 2, 51, 3), "The total number of episodes in the database is:"));
    d->insert(new TStaticText(TRect(9, 7, 47, 8), "The total price of your collection is:"));
    d->insert(new TStaticText(widened(22, 4, 25, 5), message1));
    d->insert(new TStaticText(widened(22, 9, 28, 10), message2));
    d->selectNext(False);
    return d;
}

void TVektaris::statistics(Vekt_Episode* strt) {
    const Catalogue_Totals totals = Total_Catalogue(strt);
    char message1[80];
    char message2[80];
    std::snprintf(message1, sizeof message1, "%c%lu", centreMark, totals.count);
    std::snprintf(message2, sizeof message2, "%c$%lld", centreMark, totals.total_price);
    Run_Dialog(Stats_Dialog(message1, message2));
}
