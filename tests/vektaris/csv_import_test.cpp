/*
 * Feeds CSV text to Read_Episodes_Csv and checks either the records it builds or the single
 * problem it reports. Refusals go through problemOf, which folds line, field and reason into one
 * string, so a case can state the whole message it expects. Accepted texts are compared as raw
 * record images from bytesOf, or by the title alone where only the apostrophe rule matters. The
 * last two tests start from records instead: Format_Catalog writes them as CSV and the import must
 * return the same bytes, so a change to either side's quoting or escaping has to be matched by the
 * other.
 */
#include "files/csv_import.h"

#include "files/print_catalog_format.h"
#include "records/catalogue_names.h"
#include "support/catalogue/episode_builders.h"
#include "support/text_fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string header = "Episode No,Title,Director,Writer,Air Date,Price,Video Formats,"
                           "Speeds,Tape Counter,Major Characters,Abstract\r\n";

// Only the first episodeDataSize bytes are taken, which leaves out the next pointer: two equal
// records at different places in a list would differ there. Bytes behind a text's terminator are
// included, so stale characters left in a field count as a difference.
std::string bytesOf(const Vekt_Episode& e) {
    return std::string(reinterpret_cast<const char*>(&e), episodeDataSize);
}

// Returns "accepted" or the problem as one line, for example "3: Price: '201' is not within range
// 0 to 200". A problem of the whole row has an empty field name, and that part is then dropped:
// "3: the row has 2 fields, the header 11".
std::string problemOf(const std::string& csv, int series = 1) {
    std::vector<Vekt_Episode> episodes;
    Csv_Problem problem;
    if (Read_Episodes_Csv(csv, series, episodes, problem))
        return "accepted";
    EXPECT_TRUE(episodes.empty()) << csv;
    return std::to_string(problem.line) + ": " +
           (problem.field.empty() ? "" : problem.field + ": ") + problem.why;
}

} // namespace

// Each bad row is refused with its line and its field; the good rows before it do not count.
TEST(CsvImport, EveryFieldIsCheckedAsTheDialogChecksIt) {
    const std::string good = "1,Title,,,,0,,,0,,\r\n";
    // One character more than a title may hold. Shorter pieces of it pass the other limits by one
    // as well: 29 for the 28 of director and writer, 19 for the 18 of the air date. The abstract
    // case does the same with 526 for 525.
    const std::string longText(51, 'x');
    const struct {
        const char* what;
        std::string row;
        int series;
        std::string problem;
    } cases[] = {
        {"number below range", "0,T,,,,0,,,0,,", 1,
         "3: Episode No: '0' is not within range 1 to 1000"},
        {"number above range", "1001,T,,,,0,,,0,,", 1,
         "3: Episode No: '1001' is not within range 1 to 1000"},
        {"number empty", ",T,,,,0,,,0,,", 1,
         "3: Episode No: is empty (a number from 1 to 1000 is needed)"},
        {"number negative", "-1,T,,,,0,,,0,,", 1,
         "3: Episode No: '-1' is not a whole number (digits only)"},
        {"huge number", "99999999999999999999,T,,,,0,,,0,,", 1,
         "3: Episode No: '99999999999999999999' is not within range 1 to 1000"},
        {"price with cents", "1,T,,,,25.50,,,0,,", 1,
         "3: Price: '25.50' is not a whole number (digits only)"},
        {"price with a comma", "1,T,,,,\"1,000\",,,0,,", 1,
         "3: Price: '1,000' is not a whole number (digits only)"},
        {"price with a dollar", "1,T,,,,$5,,,0,,", 1,
         "3: Price: '$5' is not a whole number (digits only)"},
        {"price above range", "1,T,,,,201,,,0,,", 1,
         "3: Price: '201' is not within range 0 to 200"},
        {"price empty", "1,T,,,,,,,0,,", 1,
         "3: Price: is empty (a number from 0 to 200 is needed)"},
        {"counter above range", "1,T,,,,0,,,2148,,", 1,
         "3: Tape Counter: '2148' is not within range 0 to 2147"},
        {"title too long", "1," + longText + ",,,,0,,,0,,", 1,
         "3: Title: is longer than 50 characters"},
        {"director too long", "1,T," + longText.substr(0, 29) + ",,,0,,,0,,", 1,
         "3: Director: is longer than 28 characters"},
        {"writer too long", "1,T,," + longText.substr(0, 29) + ",,0,,,0,,", 1,
         "3: Writer: is longer than 28 characters"},
        {"air date too long", "1,T,,," + longText.substr(0, 19) + ",0,,,0,,", 1,
         "3: Air Date: is longer than 18 characters"},
        {"abstract too long", "1,T,,,,0,,,0,," + std::string(526, 'a'), 1,
         "3: Abstract: is longer than 525 characters (a line break CR LF counts as two)"},
        {"line break in a title", "1,\"a\nb\",,,,0,,,0,,", 1, "3: Title: has a line break"},
        {"character outside code page 437", "1,T\xE2\x82\xAC,,,,0,,,0,,", 1,
         "3: Title: has a character that code page 437 lacks (U+20AC)"},
        {"not UTF-8", "1,T\xFF,,,,0,,,0,,", 1, "3: Title: is not UTF-8 text"},
        {"a character of another series", "1,T,,,,0,,,0,Capt. Marchal,", 1,
         "3: Major Characters: 'Capt. Marchal' is not a character of The Original Series"},
        {"an unknown format", "1,T,,,,0,Betamax,,0,,", 1,
         "3: Video Formats: 'Betamax' is not a video format"},
        {"an unknown speed", "1,T,,,,0,,XP,0,,", 1, "3: Speeds: 'XP' is not a speed"},
        {"an empty name", "1,T,,,,0,,SP;;LP,0,,", 1, "3: Speeds: has an empty name in its list"},
        {"too few fields", "1,T", 1, "3: the row has 2 fields, the header 11"},
        {"too many fields", good.substr(0, good.size() - 2) + ",", 1,
         "3: the row has 12 fields, the header 11"},
        {"an open quote", "1,\"T,,,,0,,,0,,", 1, "3: a quoted field has no closing quote"},
        {"text after a quote", "1,\"T\"x,,,,0,,,0,,", 1,
         "3: text after a quoted field's closing quote"},
    };
    // A valid row also follows the bad one, so the reader has to stop at the first problem. With
    // the open quote, that last row is swallowed by the quoted field, and the line reported is
    // still 3, where the field's row began.
    for (const auto& c : cases)
        EXPECT_EQ(problemOf(header + good + c.row + "\r\n" + good, c.series), c.problem) << c.what;
}

TEST(CsvImport, TheHeaderIsRequiredAndChecked) {
    const struct {
        const char* what;
        std::string csv;
        std::string problem;
    } cases[] = {
        {"empty file", "", "1: the first row must name the columns (Episode No, Title, ...)"},
        {"blank lines only", "\r\n\r\n",
         "3: the first row must name the columns (Episode No, Title, ...)"},
        {"unknown column", "Episode No,Rating\r\n", "1: 'Rating' is not a column of the catalogue"},
        {"column twice", "Episode No,Title,Title\r\n", "1: the column 'Title' is there twice"},
        {"no number column", "Title,Price\r\nT,1\r\n", "1: the header has no 'Episode No' column"},
        {"no header, a row", "1,T,,,,0,,,0,,\r\n",
         "1: the first row must name the columns (Episode No, Title, ...)"},
        {"no header after a blank line", "\n1,The Cage\n",
         "2: the first row must name the columns (Episode No, Title, ...)"},
        {"semicolons", "Episode No;Title;Price\r\n1;T;0\r\n",
         "1: the columns are separated by semicolons; save the table with commas"},
        {"semicolons, quoted names", "\xEF\xBB\xBF\"Episode No\"; \"Title\"\n1;\"T, x\"\n",
         "1: the columns are separated by semicolons; save the table with commas"},
        {"semicolons, no header", "1;T;0\r\n",
         "1: the first row must name the columns (Episode No, Title, ...)"},
        {"a name quoted", "\"Episode No\",Title\n1,T\n", "accepted"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemOf(c.csv), c.problem) << c.what;
}

// A quoted field may hold line breaks; the line named is where the bad row starts.
TEST(CsvImport, LinesAreCountedThroughQuotedLineBreaks) {
    const std::string csv = "Episode No,Abstract\n1,\"one\r\ntwo\nthree\rfour\"\n2,fine\n0,x\n";
    EXPECT_EQ(problemOf(csv), "7: Episode No: '0' is not within range 1 to 1000");
}

TEST(CsvImport, ColumnsInAnyOrderAndMissingOnesAsInANewEpisode) {
    std::vector<Vekt_Episode> episodes;
    Csv_Problem problem;
    // The byte order mark must not become part of the first column's name, or "Speeds" would be
    // unknown. The space after the semicolon in "CLV; SP" is not part of the speed's name.
    ASSERT_TRUE(Read_Episodes_Csv("\xEF\xBB\xBFSpeeds,Title,Episode No\nCLV; SP,Café,7\n", 1,
                                  episodes, problem))
        << problem.why;
    ASSERT_EQ(episodes.size(), 1u);
    // Starting from all zero bytes states the rule for columns that are not in the file: their
    // fields stay zero or empty.
    Vekt_Episode expected{};
    expected.episode_no = 7;
    // The é comes in as UTF-8 and is stored as the single byte 0x82 of code page 437.
    setText(expected.title, sizeof expected.title, "Caf\x82");
    expected.speed = 0x10 | 0x01;
    EXPECT_EQ(bytesOf(episodes[0]), bytesOf(expected));
}

// Exactly one apostrophe goes, and only where the export puts one: before what would start
// a formula, and before an apostrophe.
TEST(CsvImport, TheExportsApostropheIsTakenOff) {
    // The decision rests on the character after the first apostrophe. In "'Tis" it is a letter, so
    // the text stays whole; in "''Tis" it is another apostrophe, so one goes and "'Tis" remains. A
    // lone apostrophe has nothing after it and stays.
    const struct {
        const char* cell;
        const char* title;
    } cases[] = {
        {"'=SUM(A1)", "=SUM(A1)"},
        {"'+1", "+1"},
        {"'-x", "-x"},
        {"'@x", "@x"},
        {"\"'\tx\"", "\tx"},
        {"'Tis", "'Tis"},
        {"''=x", "'=x"},
        {"''Tis", "'Tis"},
        {"'''", "''"},
        {"'", "'"},
        {"=x", "=x"},
        {"a'", "a'"},
    };
    for (const auto& c : cases) {
        std::vector<Vekt_Episode> episodes;
        Csv_Problem problem;
        ASSERT_TRUE(Read_Episodes_Csv(std::string("Episode No,Title\n1,") + c.cell + "\n", 1,
                                      episodes, problem))
            << c.cell << ": " << problem.why;
        EXPECT_STREQ(episodes[0].title, c.title) << c.cell;
    }
}

// What the CSV export writes, the import reads back into the same 673 bytes.
TEST(CsvImport, AnExportReadsBackIntoTheSameRecords) {
    // Run for each series because character names are written and looked up in that series' own
    // list, and the lists differ.
    for (int series = 1; series <= seriesCount; series++) {
        TestList list;
        // This record puts the hard cases together: texts that begin like formulas, quotes and
        // commas inside fields, bytes above 0x7F, and the highest price and counter that the
        // import accepts. All nine character bits, four format bits and five speed bits are set,
        // so a name missing from either side shows up as a lost bit.
        Vekt_Episode* e = list.add(3, "=Where No Ship, \"Has\" Gone");
        setText(e->director, sizeof e->director, "-Ada Voss");
        setText(e->writer, sizeof e->writer, "L\x82on Dupr\x82 \xE1\xFB");
        setText(e->air_date, sizeof e->air_date, "@Sept. 22, 1966");
        e->price = 200;
        e->stars = 0x01FF;
        e->media_type = 0xF;
        e->speed = 0x1F;
        e->tape_counter = 2147;
        const std::string abstract = "\r\nThe ship, \"far\" out.\r\n\r\n+Dorran chooses.";
        e->Abstract_Size = uint16_t(abstract.size());
        std::memcpy(e->Abstract, abstract.data(), abstract.size());
        e = list.add(1, "The Cage");
        e->stars = 0x0100;
        e = list.add(1000, std::string(50, '\xDB').c_str());
        // The abstract takes up its whole capacity and no zero is written after it, so its length
        // is known only from Abstract_Size.
        std::memset(e->Abstract, 'a', abstractCapacity);
        e->Abstract_Size = abstractCapacity;
        list.add(7, "");

        std::vector<Vekt_Episode> episodes;
        Csv_Problem problem;
        ASSERT_TRUE(Read_Episodes_Csv(Format_Catalog(list.strt, series, csvFormat, byTitle), series,
                                      episodes, problem))
            << problem.line << ": " << problem.field << ": " << problem.why;
        // The export is ordered by title and the list is not, so the two sides hold the same
        // records in different orders. Sorting the images compares them as sets in which
        // duplicates still count.
        std::vector<std::string> exported, imported;
        for (const Vekt_Episode* p = list.strt; p; p = p->next)
            exported.push_back(bytesOf(*p));
        for (const Vekt_Episode& read : episodes)
            imported.push_back(bytesOf(read));
        std::sort(exported.begin(), exported.end());
        std::sort(imported.begin(), imported.end());
        EXPECT_EQ(imported, exported) << "series " << series;
    }
}

// Awkward texts in every text field, and in the abstract with line breaks of every kind,
// come back from the export as the same 673 bytes; what the import made of them exports
// and reads back alike.
TEST(CsvImport, AwkwardTextsComeBackAsTheyWere) {
    const std::vector<std::string> lines = {
        "",
        "'",
        "''",
        "'=1+1",
        "'Tis",
        "x'",
        "=1+1",
        "+",
        "-",
        "-12",
        "'-12",
        "@x",
        "\t",
        "\tx",
        "a\tb",
        "'\t",
        "\x01\x02\x1B",
        "\x0B\x0C\x1F",
        "\x7F",
        "\"",
        "\"\"",
        "say \"hi\", ok",
        ",",
        " both ends ",
        "Caf\x82",
        "\xE1\xFB\x9C",
        "\xFF",
        "\xFF\xFF x",
        std::string(50, '\xFF'),
    };
    // The abstracts begin as a copy of the lines and only grow, so this is the longer list; the
    // loop below relies on that when it indexes it without wrapping.
    std::vector<std::string> abstracts = lines;
    for (const char* text : {"'\n\n\n\n\n,bs", "\r\n", "\r", "\n", "\n\r", "a\rb\nc\r\nd", "'\r\nx",
                             "''\n", "\r\n=cmd", "\"\r\n\"", "\t\r\n\t", "line\r\n", ",\n,"})
        abstracts.push_back(text);
    abstracts.push_back(std::string(abstractCapacity, '\''));
    abstracts.push_back(std::string(abstractCapacity, '\n'));
    // Exports the records and imports the result. Links are set in a copy, because Format_Catalog
    // walks next pointers and the caller's records are const. The list must not be empty, since
    // its first element is addressed. A failed import is reported here but still returns, so
    // callers check the size before they index.
    const auto roundTrip = [](const std::vector<Vekt_Episode>& records, int series) {
        std::vector<Vekt_Episode> linked = records;
        for (size_t i = 0; i < linked.size(); i++)
            linked[i].next = i + 1 < linked.size() ? &linked[i + 1] : nullptr;
        std::vector<Vekt_Episode> read;
        Csv_Problem problem;
        EXPECT_TRUE(Read_Episodes_Csv(
            Format_Catalog(&linked[0], series, csvFormat, byEpisodeNumber), series, read, problem))
            << problem.line << ": " << problem.field << ": " << problem.why;
        return read;
    };
    for (size_t i = 0; i < std::max(lines.size(), abstracts.size()); i++) {
        // The shorter list wraps around. There are 29 lines and 44 abstracts, so step 37 pairs
        // lines[8], "-", with the abstract "\r\n=cmd".
        const std::string& line = lines[i % lines.size()];
        const std::string& abstract = abstracts[i];
        SCOPED_TRACE(testing::PrintToString(line) + " / " + testing::PrintToString(abstract));
        Vekt_Episode e{};
        e.episode_no = int32_t(i + 1);
        // The expected value is the record as setText leaves it, not the line itself, since one
        // line goes into fields of different lengths.
        setText(e.title, sizeof e.title, line);
        setText(e.director, sizeof e.director, line);
        setText(e.writer, sizeof e.writer, line);
        setText(e.air_date, sizeof e.air_date, line);
        // The bits are taken from the step number, so the sets of characters, formats and speeds
        // vary with the texts: step 5 sets bits 0 and 2 in all three.
        e.stars = uint16_t(i & 0x1FF);
        e.media_type = uint16_t(i & 0xF);
        e.speed = uint16_t(i & 0x1F);
        std::memcpy(e.Abstract, abstract.data(), abstract.size());
        e.Abstract_Size = uint16_t(abstract.size());
        const int series = int(i % seriesCount) + 1;
        const std::vector<Vekt_Episode> once = roundTrip({e}, series);
        ASSERT_EQ(once.size(), 1u);
        EXPECT_EQ(bytesOf(once[0]), bytesOf(e));
        // The second trip starts from what the import built, so a record that only looks right,
        // but would export differently, is caught too.
        const std::vector<Vekt_Episode> twice = roundTrip(once, series);
        ASSERT_EQ(twice.size(), 1u);
        EXPECT_EQ(bytesOf(twice[0]), bytesOf(once[0]));
    }
}
