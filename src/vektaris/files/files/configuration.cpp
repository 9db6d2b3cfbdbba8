// The configuration file: the current series and the working episode, as "%d %d".
#include "files/configuration.h"

#include "files/rollback_journal.h"
#include "files/safe_file.h"
#include "records/catalogue_state.h"
#include "records/series.h"

#include <cctype>
#include <cstdio>

namespace {

// Reads one number as "%d" does: white space skipped, an optional sign, decimal digits.
// Kept to its low 16 bits, as the value is stored in 16 bits; false when no number is there.
bool readNumber(FILE* file, short& value) {
    int c;
    do
        c = std::getc(file);
    while (c != EOF && std::isspace(c));
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = std::getc(file);
    if (c == EOF || !std::isdigit(c))
        return false;
    uint16_t bits = 0;
    for (; c != EOF && std::isdigit(c); c = std::getc(file))
        bits = static_cast<uint16_t>(bits * 10 + (c - '0'));
    // What ended the number is for whatever reads next.
    std::ungetc(c, file);
    if (negative)
        bits = static_cast<uint16_t>(-bits);
    value = static_cast<short>(bits);
    return true;
}

} // namespace

void Initialize() {
    Finish_Interrupted_Save(configurationFileName);
    // One that is not a regular file is one that cannot be read; the save leaves it alone too.
    FILE* file = Open_Regular_File(configurationFileName);
    if (!file)
        return;
    if (readNumber(file, Series_Selection))
        readNumber(file, current_episode);
    std::fclose(file);
    // A series that has no files must not become the current one.
    if (!Is_Series(Series_Selection))
        Series_Selection = 1;
}

void Save_Configuration() {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d %d", Series_Selection, current_episode);
    // Nothing is reported: the program is ending, and the old file stays if this fails or
    // is not to be written (protected, or not a regular file).
    Write_File_Safely(configurationFileName, text, static_cast<size_t>(length));
}
