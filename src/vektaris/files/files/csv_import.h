// Episodes from a CSV table in the columns that Print Catalog writes, each field checked as
// the episode dialog checks it.
#pragma once

#include "records/episode.h"

#include <string>
#include <vector>

struct Csv_Problem {
    // The line of the file where the row (or the quoted field) at fault starts.
    int line = 0;
    // The column's name, or empty when the fault is the table's own.
    std::string field;
    std::string why;
};

// The episodes of the rows of a UTF-8 CSV text, in row order, for the given series (1 to 5):
// a header row of column names in any order, then one row per episode. Every column but
// "Episode No" may be left out; what it would hold is then empty or 0, as in a new episode.
// The apostrophe that the export puts before a cell starting with =, +, -, @, a tab, a CR or
// an apostrophe is taken off. Control characters are taken as they are, and so are the
// abstract's line breaks. False, with the first problem found, when any row is refused; episodes
// then holds nothing.
bool Read_Episodes_Csv(const std::string& text, int series, std::vector<Vekt_Episode>& episodes,
                       Csv_Problem& problem);
