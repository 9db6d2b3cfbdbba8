// The number of episodes in a list and the sum of their prices.
#pragma once

#include "records/episode.h"

struct Catalogue_Totals {
    unsigned long count;
    // Summed wider than a price, so that no list of prices can overflow it.
    long long total_price;
};

inline Catalogue_Totals Total_Catalogue(const Vekt_Episode* strt) {
    Catalogue_Totals totals{0, 0};
    for (const Vekt_Episode* p = strt; p != nullptr; p = p->next) {
        totals.count++;
        totals.total_price += p->price;
    }
    return totals;
}
