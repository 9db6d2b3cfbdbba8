// The printed catalogue of a series: plain-text pages or a CSV table, in UTF-8.
#pragma once

#include "episode.h"

#include <string>

// The values of the print dialog's radio buttons.
enum Catalog_Format : unsigned short { plainTextFormat = 0, csvFormat = 1 };
enum Catalog_Order : unsigned short { byEpisodeNumber = 0, byTitle = 1 };

constexpr int pageWidth = 80;
constexpr int pageLength = 66;

// The catalogue of the list, whose records belong to series 1 to 5. Plain text: pages of
// pageLength lines of at most pageWidth columns, separated by form feeds, each headed by the
// series' title and its page number, ending with the number of episodes and their total
// price. CSV: a header row and one row per episode, rows ended by CR LF.
std::string Format_Catalog(const Vekt_Episode* strt, int series, Catalog_Format format,
                           Catalog_Order order);
