#include "files/csv_import.h"

#include "files/print_catalog_format.h"
#include "records/catalogue_names.h"
#include "records/episode_limits.h"
#include "records/trimmed.h"
#include "tv/cp437.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Csv_Row {
    int line;
    std::vector<std::string> cells;
};

// Splits the text into rows of cells: cells separated by commas, rows ended by CR LF, LF or
// a lone CR, a cell in double quotes holding anything, its quotes doubled.
bool splitRows(const std::string& text, std::vector<Csv_Row>& rows, Csv_Problem& problem) {
    size_t i = 0;
    int line = 1;
    // A spreadsheet's byte order mark is no part of the first column's name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;
    auto endOfLine = [&]() {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            i++;
        i++;
        line++;
    };
    while (i < text.size()) {
        Csv_Row row{line, {}};
        for (;;) {
            std::string cell;
            if (i < text.size() && text[i] == '"') {
                const int opened = line;
                for (i++;; i++) {
                    if (i >= text.size()) {
                        problem = {opened, "", "a quoted field has no closing quote"};
                        return false;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i++;
                            continue;
                        }
                        i++;
                        break;
                    }
                    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
                        line++;
                    cell += text[i];
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    problem = {line, "", "text after a quoted field's closing quote"};
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                    cell += text[i++];
            }
            row.cells.push_back(cell);
            if (i < text.size() && text[i] == ',') {
                i++;
                continue;
            }
            if (i < text.size())
                endOfLine();
            break;
        }
        // A blank line, such as a spreadsheet leaves at the end, is no row.
        if (row.cells.size() > 1 || !row.cells[0].empty())
            rows.push_back(row);
    }
    return true;
}

// The cell without the apostrophe that the export puts before a cell that a spreadsheet
// would run as a formula, or that begins with an apostrophe of its own.
std::string unguarded(const std::string& cell) {
    if (cell.size() >= 2 && cell[0] == '\'' && cell[1] != '\0' &&
        std::strchr(csvGuardedStarts, cell[1]) != nullptr)
        return cell.substr(1);
    return cell;
}

// UTF-8 in code page 437, as it would have been typed, control characters as they are;
// false with why not. Line breaks only where lineBreaks allows them.
bool toCp437(const std::string& utf8, bool lineBreaks, std::string& cp437, std::string& why) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t u;
        if (!nextUtf8(utf8, i, u)) {
            why = "is not UTF-8 text";
            return false;
        }
        if ((u == '\r' || u == '\n') && !lineBreaks) {
            why = "has a line break";
            return false;
        }
        const uchar byte = u > 0 && u <= ' ' ? uchar(u) : unicodeToCp437(u);
        if (byte == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(u));
            why = std::string("has a character that code page 437 lacks (") + code + ")";
            return false;
        }
        cp437 += char(byte);
    }
    return true;
}

bool readText(const std::string& cell, char* field, size_t size, std::string& why) {
    std::string text;
    if (!toCp437(cell, false, text, why))
        return false;
    if (text.size() > size - 1) {
        why = "is longer than " + std::to_string(size - 1) + " characters";
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    return true;
}

// The abstract with its line breaks as they are: CR LF, as the memo breaks lines, or a lone
// CR or LF.
bool readAbstract(const std::string& cell, Vekt_Episode& e, std::string& why) {
    std::string text;
    if (!toCp437(cell, true, text, why))
        return false;
    if (text.size() > abstractCapacity) {
        why = "is longer than " + std::to_string(abstractCapacity) +
              " characters (a line break CR LF counts as two)";
        return false;
    }
    std::memcpy(e.Abstract, text.data(), text.size());
    e.Abstract_Size = uint16_t(text.size());
    return true;
}

// Digits only, as the dialog's number fields take them: "25.50" is no price.
bool readNumber(const std::string& cell, const Number_Limits& limits, int32_t& value,
                std::string& why) {
    const std::string digits = trimmed(cell);
    const std::string range =
        std::to_string(limits.lowest) + " to " + std::to_string(limits.highest);
    if (digits.empty()) {
        if (limits.blank_is_zero) {
            value = 0;
            return true;
        }
        why = "is empty (a number from " + range + " is needed)";
        return false;
    }
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
        why = "'" + digits + "' is not a whole number (digits only)";
        return false;
    }
    long long number = 0;
    for (char c : digits) {
        number = number * 10 + (c - '0');
        if (number > limits.highest)
            break;
    }
    if (number < limits.lowest || number > limits.highest) {
        why = "'" + digits + "' is not within range " + range;
        return false;
    }
    value = int32_t(number);
    return true;
}

// Names separated by semicolons, each one of the list's; bit n for name n.
bool readNames(const std::string& cell, const char* const* names, int count, const char* kind,
               uint16_t& bits, std::string& why) {
    bits = 0;
    if (trimmed(cell).empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = cell.find(';', start);
        const std::string name = trimmed(cell.substr(start, end - start));
        int found = -1;
        for (int n = 0; names != nullptr && n < count && found < 0; n++)
            if (name == names[n])
                found = n;
        if (found < 0) {
            why = name.empty() ? "has an empty name in its list" : "'" + name + "' is not " + kind;
            return false;
        }
        bits |= uint16_t(1u << found);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

enum class Column {
    episode_no,
    title,
    director,
    writer,
    air_date,
    price,
    formats,
    speeds,
    counter,
    characters,
    abstract
};

struct Column_Name {
    const char* name;
    Column column;
};

// As Print Catalog's CSV header names them.
const Column_Name columnNames[] = {
    {"Episode No", Column::episode_no}, {"Title", Column::title},
    {"Director", Column::director},     {"Writer", Column::writer},
    {"Air Date", Column::air_date},     {"Price", Column::price},
    {"Video Formats", Column::formats}, {"Speeds", Column::speeds},
    {"Tape Counter", Column::counter},  {"Major Characters", Column::characters},
    {"Abstract", Column::abstract},
};

// The record's fields are packed, so values are read into locals and then stored.
bool readCell(Column column, const std::string& cell, int series, Vekt_Episode& e,
              std::string& why) {
    int32_t number = 0;
    uint16_t bits = 0;
    bool read = false;
    switch (column) {
    case Column::episode_no:
        read = readNumber(cell, episodeNoLimits, number, why);
        e.episode_no = number;
        return read;
    case Column::title: return readText(cell, e.title, sizeof e.title, why);
    case Column::director: return readText(cell, e.director, sizeof e.director, why);
    case Column::writer: return readText(cell, e.writer, sizeof e.writer, why);
    case Column::air_date: return readText(cell, e.air_date, sizeof e.air_date, why);
    case Column::price:
        read = readNumber(cell, priceLimits, number, why);
        e.price = number;
        return read;
    case Column::formats:
        read = readNames(cell, videoFormatNames, videoFormatCount, "a video format", bits, why);
        e.media_type = bits;
        return read;
    case Column::speeds:
        read = readNames(cell, speedNames, speedCount, "a speed", bits, why);
        e.speed = bits;
        return read;
    case Column::counter:
        read = readNumber(cell, counterLimits, number, why);
        e.tape_counter = number;
        return read;
    case Column::characters:
        read =
            readNames(cell, Character_List(series), characterCount,
                      (std::string("a character of ") + Series_Title(series)).c_str(), bits, why);
        e.stars = bits;
        return read;
    case Column::abstract: return readAbstract(cell, e, why);
    }
    return false;
}

// The column of each header cell; false when a name is unknown, twice there, or the episode
// number's column is missing.
bool readHeader(const Csv_Row& header, std::vector<Column>& columns, Csv_Problem& problem) {
    bool hasNumber = false;
    for (const std::string& cell : header.cells) {
        const Column_Name* known = nullptr;
        for (const Column_Name& c : columnNames)
            if (cell == c.name)
                known = &c;
        if (known == nullptr) {
            problem = {header.line, "", "'" + cell + "' is not a column of the catalogue"};
            return false;
        }
        for (Column seen : columns)
            if (seen == known->column) {
                problem = {header.line, "", "the column '" + cell + "' is there twice"};
                return false;
            }
        hasNumber = hasNumber || known->column == Column::episode_no;
        columns.push_back(known->column);
    }
    if (!hasNumber)
        problem = {header.line, "", "the header has no 'Episode No' column"};
    return hasNumber;
}

// The first line that is not blank, where the header row must be, and its number.
std::string firstLine(const std::string& text, int& line) {
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    line = 1;
    for (;;) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start || end == text.size())
            return text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        line++;
    }
}

// Whether a piece of the line, split at separator, its blanks and quotes taken off, is the
// name of a column.
bool namesAColumn(const std::string& line, char separator) {
    for (size_t start = 0;;) {
        const size_t end = std::min(line.find(separator, start), line.size());
        std::string name = trimmed(line.substr(start, end - start));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        for (const Column_Name& c : columnNames)
            if (name == c.name)
                return true;
        if (end == line.size())
            return false;
        start = end + 1;
    }
}

} // namespace

bool Read_Episodes_Csv(const std::string& text, int series, std::vector<Vekt_Episode>& episodes,
                       Csv_Problem& problem) {
    episodes.clear();
    // A table without its header row, or one that a spreadsheet wrote with semicolons, is
    // told apart from a header with a wrong name.
    int headerLine = 1;
    const std::string header = firstLine(text, headerLine);
    if (!namesAColumn(header, ',')) {
        problem = {headerLine, "",
                   namesAColumn(header, ';')
                       ? "the columns are separated by semicolons; save the table with commas"
                       : "the first row must name the columns (Episode No, Title, ...)"};
        return false;
    }
    std::vector<Csv_Row> rows;
    if (!splitRows(text, rows, problem))
        return false;
    std::vector<Column> columns;
    if (!readHeader(rows[0], columns, problem))
        return false;
    for (size_t r = 1; r < rows.size(); r++) {
        const Csv_Row& row = rows[r];
        if (row.cells.size() != columns.size()) {
            problem = {row.line, "",
                       "the row has " + std::to_string(row.cells.size()) + " fields, the header " +
                           std::to_string(columns.size())};
            episodes.clear();
            return false;
        }
        Vekt_Episode e{};
        for (size_t c = 0; c < columns.size(); c++) {
            std::string why;
            if (!readCell(columns[c], unguarded(row.cells[c]), series, e, why)) {
                problem = {row.line, rows[0].cells[c], why};
                episodes.clear();
                return false;
            }
        }
        episodes.push_back(e);
    }
    return true;
}
