#include "print_catalog_format.h"

#include "catalogue_names.h"
#include "catalogue_totals.h"
#include "tv/cp437.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Values start in this column, under their labels' common width.
constexpr size_t valueColumn = 15;
constexpr size_t valueWidth = pageWidth - valueColumn;
// A page's header: the title line, a rule and a blank line.
constexpr int headerLines = 3;
constexpr int bodyLines = pageLength - headerLines;

// A text field up to its NUL, or all of it when it has none.
std::string textOf(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// The abstract's text; a NUL, possible only from a file, shows as a blank.
std::string abstractOf(const Vekt_Episode& e) {
    std::string s(e.Abstract, std::min<size_t>(e.Abstract_Size, abstractCapacity));
    std::replace(s.begin(), s.end(), '\0', ' ');
    return s;
}

// The names of the set bits, in bit order.
std::string namesOf(unsigned bits, const char* const* names, int count, const char* separator) {
    std::string s;
    for (int i = 0; names != nullptr && i < count; i++) {
        if ((bits & (1u << i)) == 0)
            continue;
        if (!s.empty())
            s += separator;
        s += names[i];
    }
    return s;
}

std::string charactersOf(const Vekt_Episode& e, int series, const char* separator) {
    return namesOf(e.stars, Character_List(series), characterCount, separator);
}

std::string formatsOf(const Vekt_Episode& e, const char* separator) {
    return namesOf(e.media_type, videoFormatNames, videoFormatCount, separator);
}

std::string speedsOf(const Vekt_Episode& e, const char* separator) {
    return namesOf(e.speed, speedNames, speedCount, separator);
}

// Paragraphs split at CR LF, a lone CR or a lone LF, as the memo breaks lines.
std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> paragraphs(1);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += text[i];
        }
    }
    return paragraphs;
}

// Lines of at most width columns: broken at the last blank that fits, or after width
// characters of a longer word; the blanks at a break are dropped.
std::vector<std::string> wrap(const std::string& paragraph, size_t width) {
    std::vector<std::string> lines;
    size_t p = 0;
    do {
        size_t end = p + width;
        if (end >= paragraph.size()) {
            end = paragraph.size();
        } else {
            size_t blank = paragraph.rfind(' ', end);
            if (blank != std::string::npos && blank > p)
                end = blank;
        }
        lines.push_back(paragraph.substr(p, end - p));
        p = end;
        while (p < paragraph.size() && paragraph[p] == ' ')
            p++;
    } while (p < paragraph.size());
    return lines;
}

// The paragraphs in UTF-8, each line break made a CR LF.
std::string csvText(const std::string& cp437) {
    const std::vector<std::string> paragraphs = paragraphsOf(cp437);
    std::string s;
    for (size_t i = 0; i < paragraphs.size(); i++)
        s += (i > 0 ? "\r\n" : "") + cp437ToUtf8(paragraphs[i]);
    return s;
}

std::string trimmed(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The episodes in the order asked for; equal keys keep their list order.
std::vector<const Vekt_Episode*> ordered(const Vekt_Episode* strt, Catalog_Order order) {
    std::vector<const Vekt_Episode*> episodes;
    for (const Vekt_Episode* p = strt; p != nullptr; p = p->next)
        episodes.push_back(p);
    std::stable_sort(
        episodes.begin(), episodes.end(), [order](const Vekt_Episode* a, const Vekt_Episode* b) {
            if (order == byTitle)
                return textOf(a->title, sizeof a->title) < textOf(b->title, sizeof b->title);
            return a->episode_no < b->episode_no;
        });
    return episodes;
}

// Lines of code-page-437 text laid out on pages, which go out in UTF-8.
class Pages {
public:
    explicit Pages(const char* title) : title(title) {}

    // A block of lines, separated from the one before by a blank line. It starts a new page
    // when it does not fit the rest of this one but would fit a page of its own.
    void add(const std::vector<std::string>& block) {
        const int needed = int(block.size()) + (used > 0 ? 1 : 0);
        if (page == 0 || (used > 0 && used + needed > bodyLines && int(block.size()) <= bodyLines))
            newPage();
        else if (used > 0)
            put("");
        for (const std::string& line : block) {
            if (used == bodyLines)
                newPage();
            put(line);
        }
    }

    const std::string& text() const { return out; }

private:
    void newPage() {
        if (page > 0)
            out += '\f';
        page++;
        const std::string number = "Page " + std::to_string(page);
        std::string heading = title.substr(0, pageWidth - number.size() - 1);
        heading.append(pageWidth - heading.size() - number.size(), ' ');
        out += cp437ToUtf8(heading + number) + '\n';
        out += std::string(pageWidth, '=') + "\n\n";
        used = 0;
    }
    void put(const std::string& line) {
        out += cp437ToUtf8(trimmed(line)) + '\n';
        used++;
    }

    std::string title;
    std::string out;
    int page = 0;
    int used = 0;
};

// A labelled value wrapped under the value column; each paragraph starts a new line.
void addField(std::vector<std::string>& block, const char* label, const std::string& value) {
    std::string prefix = std::string("  ") + label;
    prefix.resize(valueColumn, ' ');
    for (const std::string& paragraph : paragraphsOf(value)) {
        for (const std::string& line : wrap(paragraph, valueWidth)) {
            block.push_back(prefix + line);
            prefix.assign(valueColumn, ' ');
        }
    }
}

std::vector<std::string> episodeBlock(const Vekt_Episode& e, int series) {
    std::vector<std::string> block;
    block.push_back("Episode " + std::to_string(e.episode_no) + ": " +
                    textOf(e.title, sizeof e.title));
    addField(block, "Director:", textOf(e.director, sizeof e.director));
    addField(block, "Writer:", textOf(e.writer, sizeof e.writer));
    addField(block, "Air date:", textOf(e.air_date, sizeof e.air_date));
    addField(block, "Price:", "$" + std::to_string(e.price));
    const std::string formats = formatsOf(e, ", ");
    addField(block, "Formats:", formats.empty() ? "none" : formats);
    const std::string speeds = speedsOf(e, ", ");
    addField(block, "Speeds:", speeds.empty() ? "none" : speeds);
    addField(block, "Counter:", std::to_string(e.tape_counter));
    const std::string characters = charactersOf(e, series, ", ");
    addField(block, "Characters:", characters.empty() ? "none" : characters);
    addField(block, "Abstract:", abstractOf(e));
    return block;
}

std::string plainText(const std::vector<const Vekt_Episode*>& episodes, const Vekt_Episode* strt,
                      int series) {
    const char* title = Series_Title(series);
    Pages pages(title != nullptr ? title : "");
    for (const Vekt_Episode* e : episodes)
        pages.add(episodeBlock(*e, series));
    const Catalogue_Totals totals = Total_Catalogue(strt);
    pages.add({std::to_string(totals.count) + (totals.count == 1 ? " episode" : " episodes") +
               ", total price $" + std::to_string(totals.total_price)});
    return pages.text();
}

// A field quoted when it holds a comma, a quote, a CR or an LF, its quotes doubled.
std::string csvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// A cell that a spreadsheet would run as a formula, with an apostrophe before it (the
// OWASP advice on CSV injection). A whole number, such as a negative price, stays a number.
std::string formulaGuarded(const std::string& cell) {
    static const std::string formulaStarts = "=+-@\t\r";
    if (cell.empty() || formulaStarts.find(cell[0]) == std::string::npos)
        return cell;
    const bool negativeNumber = cell.size() > 1 && cell[0] == '-' &&
                                cell.find_first_not_of("0123456789", 1) == std::string::npos;
    return negativeNumber ? cell : "'" + cell;
}

std::string csvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); i++)
        row += (i > 0 ? "," : "") + csvField(formulaGuarded(csvText(fields[i])));
    return row + "\r\n";
}

std::string csv(const std::vector<const Vekt_Episode*>& episodes, int series) {
    std::string out =
        csvRow({"Episode No", "Title", "Director", "Writer", "Air Date", "Price", "Video Formats",
                "Speeds", "Tape Counter", "Major Characters", "Abstract"});
    for (const Vekt_Episode* e : episodes)
        out += csvRow({std::to_string(e->episode_no), textOf(e->title, sizeof e->title),
                       textOf(e->director, sizeof e->director), textOf(e->writer, sizeof e->writer),
                       textOf(e->air_date, sizeof e->air_date), std::to_string(e->price),
                       formatsOf(*e, "; "), speedsOf(*e, "; "), std::to_string(e->tape_counter),
                       charactersOf(*e, series, "; "), abstractOf(*e)});
    return out;
}
} // namespace

std::string Format_Catalog(const Vekt_Episode* strt, int series, Catalog_Format format,
                           Catalog_Order order) {
    const std::vector<const Vekt_Episode*> episodes = ordered(strt, order);
    return format == csvFormat ? csv(episodes, series) : plainText(episodes, strt, series);
}
