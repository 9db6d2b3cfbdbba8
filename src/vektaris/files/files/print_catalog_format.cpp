#include "files/print_catalog_format.h"

#include "records/catalogue_names.h"
#include "records/catalogue_totals.h"
#include "records/title_sort.h"
#include "tv/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Values start in this column, under their labels' common width.
constexpr size_t valueColumn = 15;
constexpr size_t valueWidth = pageWidth - valueColumn;
// A page's header: the title line, a rule and a blank line.
constexpr int headerLines = 3;
constexpr int bodyLines = pageLength - headerLines;
// A piece is handed out once it holds this much; the episode that passes it is whole in it.
constexpr size_t pieceFull = catalogPieceSize / 2;

// The UTF-8 of every code-page-437 byte. A control character is written as it is, not as
// the glyph the screen shows for it, but for those that keepGlyphs names.
struct Glyph_Table {
    explicit Glyph_Table(const char* keepGlyphs) {
        for (int c = 0; c < 256; c++) {
            const bool control = c > 0 && c < ' ' && std::strchr(keepGlyphs, c) == nullptr;
            const std::string glyph = control ? std::string(1, char(c)) : cp437ToUtf8(uchar(c));
            sizes[c] = uint8_t(glyph.size());
            std::memcpy(bytes[c], glyph.data(), glyph.size());
            plain[c] = glyph.size() == 1 && glyph[0] == char(c);
        }
    }
    char bytes[256][4];
    uint8_t sizes[256];
    // The byte is its own glyph.
    bool plain[256];
};

// In a table every character goes as it is.
const Glyph_Table& csvGlyphs() {
    static const Glyph_Table table("");
    return table;
}

// On a page, what would end a line or the page inside a field shows as on the screen, so
// that pages keep their lines.
const Glyph_Table& pageGlyphs() {
    static const Glyph_Table table("\n\v\f\r");
    return table;
}

// Bytes going out, in memory that is reused from piece to piece.
class Output {
public:
    Output() : bytes(catalogPieceSize) {}

    void put(char c) { *room(1) = c, used++; }
    void put(const char* text, size_t size) {
        std::memcpy(room(size), text, size);
        used += size;
    }
    void put(const std::string& text) { put(text.data(), text.size()); }
    void putNumber(long long value) {
        char digits[24];
        put(digits, size_t(std::snprintf(digits, sizeof digits, "%lld", value)));
    }
    // Code-page-437 text in UTF-8.
    void putUtf8(const char* text, size_t size, const Glyph_Table& table) {
        char* out = room(4 * size);
        for (size_t i = 0; i < size; i++) {
            const uchar c = uchar(text[i]);
            std::memcpy(out, table.bytes[c], 4);
            out += table.sizes[c];
        }
        used = size_t(out - bytes.data());
    }

    const char* data() const { return bytes.data(); }
    size_t size() const { return used; }
    void clear() { used = 0; }

private:
    char* room(size_t size) {
        if (used + size > bytes.size())
            bytes.resize(std::max(2 * bytes.size(), used + size));
        return bytes.data() + used;
    }

    std::vector<char> bytes;
    size_t used = 0;
};

size_t textLength(const char* field, size_t size) { return strnlen(field, size); }

// The names of the set bits, in bit order.
void appendNames(std::string& s, unsigned bits, const char* const* names, int count,
                 const char* separator) {
    bool first = true;
    for (int i = 0; names != nullptr && i < count; i++) {
        if ((bits & (1u << i)) == 0)
            continue;
        if (!first)
            s += separator;
        s += names[i];
        first = false;
    }
}

void appendNumber(std::string& s, long long value) {
    char digits[24];
    s.append(digits, size_t(std::snprintf(digits, sizeof digits, "%lld", value)));
}

// The abstract's text; a NUL, possible only from a file, shows as a blank.
void appendAbstract(std::string& s, const Vekt_Episode& e) {
    const size_t start = s.size();
    s.append(e.Abstract, std::min<size_t>(e.Abstract_Size, abstractCapacity));
    std::replace(s.begin() + ptrdiff_t(start), s.end(), '\0', ' ');
}

// The end of the paragraph that starts at p, and where the next one starts: paragraphs are
// split at CR LF, a lone CR or a lone LF, as the memo breaks lines.
size_t paragraphEnd(const std::string& text, size_t p, size_t& next) {
    size_t end = p;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        end++;
    next = end;
    if (end < text.size())
        next += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    return end;
}

// Lines of code-page-437 text, as one text and the end of each line.
struct Block {
    std::string text;
    std::vector<size_t> ends;

    void clear() {
        text.clear();
        ends.clear();
    }
    size_t lines() const { return ends.size(); }
    void endLine() { ends.push_back(text.size()); }

    // A labelled value wrapped under the value column; each paragraph starts a new line:
    // broken at the last blank that fits, or after the width of a longer word; the blanks at
    // a break are dropped.
    void addField(const char* label, const std::string& value) {
        const size_t labelled = 2 + std::strlen(label);
        bool firstLine = true;
        for (size_t start = 0, next = 0;; start = next) {
            const size_t stop = paragraphEnd(value, start, next);
            size_t p = start;
            do {
                size_t end = p + valueWidth;
                if (end >= stop) {
                    end = stop;
                } else {
                    size_t blank = end;
                    while (blank > p && value[blank] != ' ')
                        blank--;
                    if (blank > p)
                        end = blank;
                }
                if (firstLine) {
                    text += "  ";
                    text += label;
                    text.append(valueColumn - std::min(valueColumn, labelled), ' ');
                    firstLine = false;
                } else {
                    text.append(valueColumn, ' ');
                }
                text.append(value, p, end - p);
                endLine();
                p = end;
                while (p < stop && value[p] == ' ')
                    p++;
            } while (p < stop);
            if (next == stop)
                break;
        }
    }
};

// The plain-text lines laid out on pages.
class Pages {
public:
    explicit Pages(const char* title) : title(title) {}

    // A block, separated from the one before by a blank line. It starts a new page when it
    // does not fit the rest of this one but would fit a page of its own.
    void add(const Block& block, Output& out) {
        const int size = int(block.lines());
        const int needed = size + (used > 0 ? 1 : 0);
        // A full page has no room for the blank line either.
        if (page == 0 || used == bodyLines ||
            (used > 0 && used + needed > bodyLines && size <= bodyLines))
            newPage(out);
        else if (used > 0)
            put(out, "", 0);
        size_t start = 0;
        for (size_t end : block.ends) {
            if (used == bodyLines)
                newPage(out);
            put(out, block.text.data() + start, end - start);
            start = end;
        }
    }

private:
    void newPage(Output& out) {
        if (page > 0)
            out.put('\f');
        page++;
        const std::string number = "Page " + std::to_string(page);
        std::string heading = title.substr(0, pageWidth - number.size() - 1);
        heading.append(pageWidth - heading.size() - number.size(), ' ');
        heading += number;
        out.putUtf8(heading.data(), heading.size(), pageGlyphs());
        out.put('\n');
        out.put(std::string(pageWidth, '='));
        out.put("\n\n", 2);
        used = 0;
    }
    // A line without its trailing blanks.
    void put(Output& out, const char* line, size_t size) {
        while (size > 0 && line[size - 1] == ' ')
            size--;
        out.putUtf8(line, size, pageGlyphs());
        out.put('\n');
        used++;
    }

    std::string title;
    int page = 0;
    int used = 0;
};

// A cell that a spreadsheet would run as a formula, or that begins with an apostrophe, with
// an apostrophe before it. A whole number, such as a negative price, stays a number.
bool needsFormulaGuard(const std::string& cell) {
    if (cell.empty() || cell[0] == '\0' || std::strchr(csvGuardedStarts, cell[0]) == nullptr)
        return false;
    const bool negativeNumber = cell.size() > 1 && cell[0] == '-' &&
                                cell.find_first_not_of("0123456789", 1) == std::string::npos;
    return !negativeNumber;
}

bool ascending(const Vekt_Episode* list) {
    for (const Vekt_Episode* p = list; p && p->next; p = p->next)
        if (p->next->episode_no < p->episode_no)
            return false;
    return true;
}

} // namespace

struct Catalog_Stream::Maker {
    Maker(const Vekt_Episode* strt, int series, Catalog_Format format, Catalog_Order order)
        : list(strt), walking(strt), series(series), format(format),
          pages(Series_Title(series) != nullptr ? Series_Title(series) : "") {
        ordered = orderEpisodes(order);
    }

    // The episodes in the order asked for, equal keys in list order. A list in ascending
    // order, as it is but after a renumbering, is its own order by number and needs no
    // memory; one walk to find that out is little beside the printing. Other arrays are
    // made to measure after a walk that counts the list: grown by doubling, they would hold
    // half as much again at their peak.
    bool orderEpisodes(Catalog_Order order) {
        try {
            if (order == byEpisodeNumber) {
                if (ascending(list))
                    return true;
                episodes.reserve(Total_Catalogue(list).count);
                for (const Vekt_Episode* p = list; p; p = p->next)
                    episodes.push_back(p);
                std::stable_sort(episodes.begin(), episodes.end(),
                                 [](const Vekt_Episode* a, const Vekt_Episode* b) {
                                     return a->episode_no < b->episode_no;
                                 });
            } else {
                const size_t length = Total_Catalogue(list).count;
                std::vector<Title_Place> places;
                places.reserve(length);
                episodes.reserve(length);
                for (const Vekt_Episode* p = list; p; p = p->next) {
                    places.push_back(Title_Place_Of(*p, episodes.size()));
                    episodes.push_back(p);
                }
                Sort_By_Title(episodes.data(), places.data(), episodes.size());
                putInPlaces(places);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        byList = false;
        return true;
    }

    // Each episode moved to its sorted place, along the cycles of the permutation, so that
    // no second list of them is needed.
    void putInPlaces(std::vector<Title_Place>& places) {
        constexpr uint32_t moved = UINT32_MAX;
        for (size_t i = 0; i < places.size(); i++) {
            if (places[i].place == moved)
                continue;
            const Vekt_Episode* first = episodes[i];
            for (size_t j = i;;) {
                const size_t from = places[j].place;
                places[j].place = moved;
                if (from == i) {
                    episodes[j] = first;
                    break;
                }
                episodes[j] = episodes[from];
                j = from;
            }
        }
    }

    const Vekt_Episode* nextEpisode() {
        if (byList) {
            const Vekt_Episode* e = walking;
            if (e)
                walking = e->next;
            return e;
        }
        return taken < episodes.size() ? episodes[taken++] : nullptr;
    }

    bool next(const void*& data, size_t& size) {
        out.clear();
        while (!finished && out.size() < pieceFull) {
            if (!started) {
                started = true;
                if (format == csvFormat)
                    csvHeader();
            } else if (const Vekt_Episode* e = nextEpisode()) {
                count++;
                totalPrice += e->price;
                if (format == csvFormat)
                    csvRow(*e);
                else
                    textBlock(*e);
            } else {
                if (format == plainTextFormat)
                    totalsBlock();
                finished = true;
            }
        }
        data = out.data();
        size = out.size();
        return size > 0;
    }

    // Plain text.
    void textBlock(const Vekt_Episode& e) {
        block.clear();
        block.text += "Episode ";
        appendNumber(block.text, e.episode_no);
        block.text += ": ";
        block.text.append(e.title, textLength(e.title, sizeof e.title));
        block.endLine();
        field("Director:", e.director, sizeof e.director);
        field("Writer:", e.writer, sizeof e.writer);
        field("Air date:", e.air_date, sizeof e.air_date);
        value = "$";
        appendNumber(value, e.price);
        block.addField("Price:", value);
        namesField("Formats:", e.media_type, videoFormatNames, videoFormatCount);
        namesField("Speeds:", e.speed, speedNames, speedCount);
        value.clear();
        appendNumber(value, e.tape_counter);
        block.addField("Counter:", value);
        namesField("Characters:", e.stars, Character_List(series), characterCount);
        value.clear();
        appendAbstract(value, e);
        block.addField("Abstract:", value);
        pages.add(block, out);
    }

    void field(const char* label, const char* text, size_t size) {
        value.assign(text, textLength(text, size));
        block.addField(label, value);
    }

    void namesField(const char* label, unsigned bits, const char* const* names, int count) {
        value.clear();
        appendNames(value, bits, names, count, ", ");
        if (value.empty())
            value = "none";
        block.addField(label, value);
    }

    void totalsBlock() {
        block.clear();
        appendNumber(block.text, (long long)count);
        block.text += count == 1 ? " episode" : " episodes";
        block.text += ", total price $";
        appendNumber(block.text, totalPrice);
        block.endLine();
        pages.add(block, out);
    }

    // CSV.
    void csvHeader() {
        static const char* const names[] = {
            "Episode No",    "Title",  "Director",     "Writer",           "Air Date", "Price",
            "Video Formats", "Speeds", "Tape Counter", "Major Characters", "Abstract"};
        for (const char* name : names) {
            value = name;
            csvCell(name == names[0]);
        }
        out.put("\r\n", 2);
    }

    void csvRow(const Vekt_Episode& e) {
        value.clear();
        appendNumber(value, e.episode_no);
        csvCell(true);
        csvText(e.title, sizeof e.title);
        csvText(e.director, sizeof e.director);
        csvText(e.writer, sizeof e.writer);
        csvText(e.air_date, sizeof e.air_date);
        value.clear();
        appendNumber(value, e.price);
        csvCell(false);
        csvNames(e.media_type, videoFormatNames, videoFormatCount);
        csvNames(e.speed, speedNames, speedCount);
        value.clear();
        appendNumber(value, e.tape_counter);
        csvCell(false);
        csvNames(e.stars, Character_List(series), characterCount);
        value.clear();
        appendAbstract(value, e);
        csvCell(false);
        out.put("\r\n", 2);
    }

    void csvText(const char* text, size_t size) {
        value.assign(text, textLength(text, size));
        csvCell(false);
    }

    void csvNames(unsigned bits, const char* const* names, int count) {
        value.clear();
        appendNames(value, bits, names, count, "; ");
        csvCell(false);
    }

    // The value in UTF-8, its line breaks as they are, guarded and quoted where needed.
    void csvCell(bool first) {
        if (!first)
            out.put(',');
        if (needsFormulaGuard(value))
            value.insert(0, 1, '\'');
        const Glyph_Table& table = csvGlyphs();
        const bool quoted = value.find_first_of(",\"\r\n") != std::string::npos;
        if (quoted)
            out.put('"');
        // Runs of bytes that are their own UTF-8 go out at once; each quote is doubled.
        for (size_t i = 0; i < value.size();) {
            size_t run = i;
            while (run < value.size() && table.plain[uchar(value[run])] && value[run] != '"')
                run++;
            out.put(value.data() + i, run - i);
            if (run == value.size())
                break;
            const uchar c = uchar(value[run]);
            if (c == '"')
                out.put("\"\"", 2);
            else
                out.put(table.bytes[c], table.sizes[c]);
            i = run + 1;
        }
        if (quoted)
            out.put('"');
    }

    const Vekt_Episode* list;
    const Vekt_Episode* walking;
    int series;
    Catalog_Format format;
    std::vector<const Vekt_Episode*> episodes;
    bool byList = true;
    bool ordered = false;
    size_t taken = 0;
    bool started = false;
    bool finished = false;
    unsigned long count = 0;
    long long totalPrice = 0;
    Pages pages;
    Block block;
    std::string value;
    Output out;
};

Catalog_Stream::Catalog_Stream(const Vekt_Episode* strt, int series, Catalog_Format format,
                               Catalog_Order order)
    : maker(std::make_unique<Maker>(strt, series, format, order)) {}

Catalog_Stream::~Catalog_Stream() = default;

bool Catalog_Stream::ready() const { return maker->ordered; }

bool Catalog_Stream::next(const void*& data, size_t& size) { return maker->next(data, size); }

bool Write_Catalog(const Vekt_Episode* strt, int series, Catalog_Format format, Catalog_Order order,
                   const Catalog_Sink& sink) {
    Catalog_Stream catalog(strt, series, format, order);
    if (!catalog.ready())
        return false;
    const void* piece;
    size_t size;
    while (catalog.next(piece, size))
        if (!sink(static_cast<const char*>(piece), size))
            return false;
    return true;
}

std::string Format_Catalog(const Vekt_Episode* strt, int series, Catalog_Format format,
                           Catalog_Order order) {
    std::string text;
    Write_Catalog(strt, series, format, order, [&](const char* piece, size_t size) {
        text.append(piece, size);
        return true;
    });
    return text;
}
