#include "files/print_catalog_format.h"

#include "app/vektaris.h"
#include "records/catalogue_names.h"
#include "support/catalogue/box_snapshot.h"
#include "support/catalogue/episode_builders.h"
#include "support/events.h"
#include "support/headless.h"
#include "support/scratch_directory.h"
#include "support/stand_in_commands.h"
#include "support/text_fields.h"
#include "support/utf8_length.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The bytes are copied without a terminating NUL, so Abstract_Size is what marks the end. The text
// has to fit the record's abstract, as nothing here shortens it.
void setAbstract(Vekt_Episode* e, const std::string& text) {
    e->Abstract_Size = uint16_t(text.size());
    std::memcpy(e->Abstract, text.data(), text.size());
}

// A small catalogue of series 1 that exercises every field.
struct SmallCatalogue : TestList {
    SmallCatalogue() {
        Vekt_Episode* e = add(3, "Where No Ship Has Gone");
        setText(e->director, sizeof e->director, "Ada Voss");
        setText(e->writer, sizeof e->writer, "Miro Kell");
        setText(e->air_date, sizeof e->air_date, "Sept. 22, 1966");
        e->price = 25;
        e->stars = 0x0001 | 0x0002 | 0x0004 | 0x0200; // bit 9 names nobody
        e->media_type = 0x1 | 0x4;
        e->speed = 0x1 | 0x10;
        e->tape_counter = 1234;
        setAbstract(e, "The ship reaches the edge of the galaxy, where a barrier of light "
                       "changes two of the crew beyond recognition.\r\n\r\nDorran must choose "
                       "between his friend and his ship.");

        // Shares its title with episode 2 below, so the order by title has a tie to settle.
        e = add(1, "The Cage");
        setText(e->director, sizeof e->director, "Ada Voss");
        e->price = 40;
        e->stars = 0x01FF;
        e->media_type = 0xF;
        e->speed = 0x1F;

        // Byte 0x82 is é in code page 437 and becomes two bytes in UTF-8, so widths counted in
        // bytes would differ from widths counted in characters here.
        e = add(12, "Caf\x82 at the Edge");
        setText(e->writer, sizeof e->writer, "L\x82on Dupr\x82");
        e->price = 0;
        e->stars = 0x0100;
        setAbstract(e, "A word longer than the whole value column follows: "
                       "Supercalifragilisticexpialidociousnessesandthensomemoreletterstofillit"
                       "\r\nLast line.");

        e = add(5, "Shore Leave, Act 1");
        setText(e->director, sizeof e->director, "Tom Hale, Jr.");
        e->price = 15;
        e->media_type = 0x2;
        e->speed = 0x2;
        e->tape_counter = 2147;

        e = add(8, "The \"Quiet\" Ones");
        e->price = 199;
        e->stars = 0x0080;
        // A lone LF and a lone CR, where the first abstract uses CR LF pairs.
        setAbstract(e, "Line one\nline two\rline three");

        e = add(2, "The Cage");
        setText(e->air_date, sizeof e->air_date, "unaired");
        e->price = 10;

        // Renumbered in place after insertion, so the list is out of order.
        e = add(4, "Mirror Of Nine");
        // By number it now belongs last, after 12, wherever the insertion as 4 put it. An order by
        // number that merely followed the links would come out wrong.
        e->episode_no = 20;
        e->price = 5;
        e->speed = 0x4 | 0x8;
    }
};

// Not from __FILE__, which a build that maps its source directory away leaves relative.
std::string goldenPath(const std::string& name) {
    return (std::filesystem::path(TESTS_SOURCE_DIR) / "golden" / name).string();
}

// On a mismatch the output is left in the working directory, to be compared by hand.
void expectGolden(const std::string& name, const std::string& actual) {
    const std::string expected = contents(goldenPath(name));
    if (actual != expected) {
        // Binary mode keeps the CR LF row ends of the CSV as they are. ADD_FAILURE does not stop
        // the test, so one run leaves an output for each golden file that differs.
        std::ofstream(name + ".actual", std::ios::binary) << actual;
        ADD_FAILURE() << "differs from golden/" << name << "; see " << name << ".actual";
    }
}

// A form feed separates pages rather than ending them: "a\fb" gives two pages and a text without
// one gives a single page. A form feed at the very end would add an empty page, which
// expectPagesFit reports.
std::vector<std::string> pagesOf(const std::string& text) {
    std::vector<std::string> pages(1);
    for (char c : text) {
        if (c == '\f')
            pages.emplace_back();
        else
            pages.back() += c;
    }
    return pages;
}

// getline drops the LF and adds no empty line after the last one, so "a\n\nb\n" gives three lines:
// a, an empty one and b.
std::vector<std::string> linesOf(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Holds each page to its limits of lines and columns and to a first line that ends in its own
// number, counted from 1. Width is measured in characters, as a line drawn in UTF-8 may have far
// more bytes than columns.
void expectPagesFit(const std::string& text) {
    const std::vector<std::string> pages = pagesOf(text);
    for (size_t p = 0; p < pages.size(); p++) {
        const std::vector<std::string> lines = linesOf(pages[p]);
        EXPECT_LE(lines.size(), size_t(pageLength)) << "page " << p + 1;
        // Has to come before lines[0] is read. A failure leaves only this helper, and the calling
        // test goes on.
        ASSERT_FALSE(lines.empty());
        const std::string number = " Page " + std::to_string(p + 1);
        // For page 12 the last eight characters of the line must be " Page 12".
        EXPECT_EQ(lines[0].substr(lines[0].size() - number.size()), number);
        for (const std::string& line : lines)
            EXPECT_LE(utf8Length(line), size_t(pageWidth)) << line;
    }
}
} // namespace

TEST(PrintCatalog, SmallCatalogueMatchesGoldenFiles) {
    SmallCatalogue c;
    const struct {
        Catalog_Format format;
        Catalog_Order order;
        const char* golden;
    } cases[] = {
        {plainTextFormat, byEpisodeNumber, "catalogue_by_number.txt"},
        {plainTextFormat, byTitle, "catalogue_by_title.txt"},
        {csvFormat, byEpisodeNumber, "catalogue_by_number.csv"},
        {csvFormat, byTitle, "catalogue_by_title.csv"},
    };
    // Both formats are made in both orders from one and the same list, and the trace names the
    // golden file a failure belongs to.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.golden);
        expectGolden(k.golden, Format_Catalog(c.strt, 1, k.format, k.order));
    }
}

// The pieces of a long catalogue, as a file or the printer takes them.
std::vector<std::string> piecesOf(const Vekt_Episode* strt, Catalog_Format format,
                                  Catalog_Order order) {
    std::vector<std::string> pieces;
    // Each piece is copied by pointer and size, so it needs no terminator. Returning true asks for
    // the next piece; returning false ends the writing, as a later test checks.
    EXPECT_TRUE(Write_Catalog(strt, 1, format, order, [&](const char* data, size_t size) {
        pieces.emplace_back(data, size);
        return true;
    }));
    return pieces;
}

TEST(PrintCatalog, ALongCatalogueComesInPiecesNoLargerThanTheBuffer) {
    TestList list;
    // The widest episodes there are: every character three bytes in UTF-8, a line break
    // after every other one, and out of order, so that both orders are made.
    std::string abstract;
    // Adding whole pairs while two more bytes fit keeps the abstract within its capacity; an odd
    // capacity would leave the last byte unused.
    while (abstract.size() + 2 <= abstractCapacity)
        abstract += "\xB0\r";
    for (int n = 0; n < 400; n++) {
        // The numbers jump about: n from 0 to 7 gives 0, 101, 202, 303, 404, 505, 606 and then 7.
        // The titles are of three kinds only, so the order by title is full of ties.
        Vekt_Episode* e = list.add(n % 7 * 100 + n, std::string(50, char(0xB1 + n % 3)).c_str());
        setText(e->director, sizeof e->director, std::string(28, '\xDB'));
        setAbstract(e, abstract);
        e->stars = 0x1FF;
    }
    for (Catalog_Format format : {plainTextFormat, csvFormat}) {
        for (Catalog_Order order : {byEpisodeNumber, byTitle}) {
            const std::vector<std::string> pieces = piecesOf(list.strt, format, order);
            // Makes sure there is something to cut: a catalogue that came in one piece would say
            // little about the joins.
            EXPECT_GT(pieces.size(), 10u);
            std::string joined;
            for (const std::string& piece : pieces) {
                EXPECT_LE(piece.size(), catalogPieceSize);
                joined += piece;
            }
            // Joined again, the pieces must equal the text made in one go, so no byte is lost or
            // repeated where one piece ends and the next begins.
            EXPECT_EQ(joined, Format_Catalog(list.strt, 1, format, order));
        }
    }
    // Some blocks longer than a page follow one that filled its page to the last line.
    expectPagesFit(Format_Catalog(list.strt, 1, plainTextFormat, byTitle));
}

TEST(PrintCatalog, APieceRefusedEndsTheCatalogue) {
    TestList list;
    // The abstracts alone come to 800,000 bytes, to have plenty left to write when the second
    // piece is refused.
    for (int n = 0; n < 2000; n++)
        setAbstract(list.add(n, "Title"), std::string(400, 'a'));
    int offered = 0;
    // The first call returns 1 < 2, true, and the second 2 < 2, false. Write_Catalog must then
    // report false itself and offer no third piece, which would raise the count to 3.
    EXPECT_FALSE(Write_Catalog(list.strt, 1, plainTextFormat, byEpisodeNumber,
                               [&](const char*, size_t) { return ++offered < 2; }));
    EXPECT_EQ(offered, 2);
}

TEST(PrintCatalog, PagesHoldAtMostSixtySixLinesOfEightyColumns) {
    SmallCatalogue c;
    const std::string text = Format_Catalog(c.strt, 1, plainTextFormat, byEpisodeNumber);
    // Two pages mean that the text has one page break and a second heading to check.
    EXPECT_EQ(pagesOf(text).size(), 2u);
    expectPagesFit(text);
}

TEST(PrintCatalog, AnEpisodeLongerThanAPageGoesOnOverPages) {
    TestList list;
    setAbstract(list.add(1, "Short"), "");
    // 262 line breaks: far more lines than a page holds.
    std::string breaks;
    for (int i = 0; i < 262; i++)
        breaks += "\r\n";
    // The cut at 522 bytes keeps 261 whole CR LF pairs, and with x and y the abstract is 524 bytes
    // long. Its 262 lines are more than four pages can take, at 63 lines below each heading (252),
    // hence at least five pages.
    setAbstract(list.add(2, "Long"), "x" + breaks.substr(0, 522) + "y");
    const std::string text = Format_Catalog(list.strt, 1, plainTextFormat, byEpisodeNumber);
    expectPagesFit(text);
    const std::vector<std::string> pages = pagesOf(text);
    ASSERT_GE(pages.size(), 5u);
    // The long block starts right after the short one instead of on a page of its own.
    EXPECT_NE(pages[0].find("Episode 2: Long"), std::string::npos);
    // The first page must be full to its last line: a block that is split anyway leaves no gap at
    // the foot.
    EXPECT_EQ(linesOf(pages[0]).size(), size_t(pageLength));
    EXPECT_NE(pages.back().find("2 episodes, total price $0"), std::string::npos);
}

TEST(PrintCatalog, AnEpisodeThatDoesNotFitTheRestOfAPageStartsTheNext) {
    TestList list;
    for (int n = 1; n <= 6; n++)
        list.add(n, "Plain");
    const std::vector<std::string> pages =
        pagesOf(Format_Catalog(list.strt, 1, plainTextFormat, byEpisodeNumber));
    // A sixth block would need a separator and ten lines more, 65 in all where 63 are free, so it
    // moves to the second page as a whole.
    ASSERT_EQ(pages.size(), 2u);
    // Five blocks of ten lines and their four blank separators take 54 of 63 lines.
    EXPECT_EQ(linesOf(pages[0]).size(), 3u + 54u);
    // Index 3 is the first line below the three lines of the heading; no blank separator is
    // carried over to the top of a page.
    EXPECT_EQ(linesOf(pages[1])[3], "Episode 6: Plain");
}

TEST(PrintCatalog, AnEmptySeriesPrintsOnePageWithItsTotals) {
    const struct {
        int series;
        const char* heading;
    } cases[] = {{1, "The Original Series"},
                 {2, "The Animated Series"},
                 {3, "The Outer Reach"},
                 {4, "Harbor Station"},
                 {5, "Wayfarer"}};
    for (const auto& k : cases) {
        const std::vector<std::string> lines =
            linesOf(Format_Catalog(nullptr, k.series, plainTextFormat, byTitle));
        std::string heading = k.heading;
        // Padding to six columns short of the page width leaves exactly the room for "Page 1" at
        // the right edge.
        heading.resize(pageWidth - 6, ' ');
        EXPECT_EQ(lines, (std::vector<std::string>{heading + "Page 1", std::string(80, '='), "",
                                                   "0 episodes, total price $0"}))
            << "series " << k.series;
    }
    // The CSV of an empty series is its header row alone, without the totals that the plain text
    // ends with.
    EXPECT_EQ(Format_Catalog(nullptr, 1, csvFormat, byTitle),
              "Episode No,Title,Director,Writer,Air Date,Price,Video Formats,Speeds,"
              "Tape Counter,Major Characters,Abstract\r\n");
}

TEST(PrintCatalog, CharactersAreNamedFromTheirSeriesList) {
    for (int series = 1; series <= seriesCount; series++) {
        TestList list;
        // All sixteen bits are set, more than there are characters, so bits without a name must
        // add nothing to the field.
        list.add(1, "All")->stars = 0xFFFF;
        std::string expected;
        for (int i = 0; i < characterCount; i++)
            expected += (i > 0 ? "; " : "") + std::string(seriesTable[series - 1].characters[i]);
        const std::string csv = Format_Catalog(list.strt, series, csvFormat, byEpisodeNumber);
        // The commas on both sides pin the whole field, so a name too many at either end fails the
        // search. Series count from 1 and the table from 0.
        EXPECT_NE(csv.find("," + expected + ","), std::string::npos) << "series " << series;
    }
}

TEST(PrintCatalog, CsvFieldsAreQuotedWhereSpreadsheetsNeedIt) {
    // The apostrophe goes in before the quoting, so =HYPERLINK("x","y") gains it inside the outer
    // quotes, with its own quotes doubled. A plain number such as -12 is left alone, while -2+3
    // and a lone - are guarded.
    const struct {
        const char* title;
        const char* field;
    } cases[] = {
        {"Plain", "Plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"Caf\x82", "Caf\xC3\xA9"},
        // Control characters as they are, not as the glyphs the screen shows for them.
        {"\x01\x0C\x1B", "\x01\x0C\x1B"},
        {"a\tb", "a\tb"},
        // What a spreadsheet would run as a formula starts with an apostrophe.
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"-", "'-"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"\tx", "'\tx"},
        // An apostrophe of its own gets one more, as the import takes one off.
        {"'Tis", "''Tis"},
        {"'", "''"},
        {"-12", "-12"},
        {"a=b", "a=b"},
        {" =x", " =x"},
    };
    for (const auto& k : cases) {
        TestList list;
        list.add(1, k.title);
        const std::string csv = Format_Catalog(list.strt, 1, csvFormat, byEpisodeNumber);
        // The match starts at the row end of the header and runs through the price: after the
        // title come empty director, writer and air date fields, then 0. Anything added before or
        // after the expected field breaks it.
        EXPECT_NE(csv.find("\r\n1," + std::string(k.field) + ",,,,0,"), std::string::npos)
            << "title " << k.title << " gave " << csv;
    }
    TestList list;
    // The abstract is the last column, so its closing quote is followed directly by the CR LF that
    // ends the row.
    setAbstract(list.add(1, "x"), "a\nb\rc\r\nd");
    // Line breaks as they are, a lone CR or LF too.
    EXPECT_NE(Format_Catalog(list.strt, 1, csvFormat, byTitle).find(",\"a\nb\rc\r\nd\"\r\n"),
              std::string::npos);
    // An abstract that starts with a line break starts with a CR; numbers stay numbers.
    TestList guarded;
    Vekt_Episode* e = guarded.add(-4, "x");
    e->price = -3;
    setAbstract(e, "\r\n=cmd");
    EXPECT_NE(Format_Catalog(guarded.strt, 1, csvFormat, byTitle).find("\r\n-4,x,,,,-3,"),
              std::string::npos);
    EXPECT_NE(Format_Catalog(guarded.strt, 1, csvFormat, byTitle).find(",\"'\r\n=cmd\"\r\n"),
              std::string::npos);
}

TEST(PrintCatalog, TotalsAreNotBoundByThePriceWidth) {
    TestList list;
    // Two prices of 2147483647 add up to 4294967294, which a 32-bit signed sum cannot hold.
    list.add(1, "a")->price = INT32_MAX;
    list.add(2, "b")->price = INT32_MAX;
    const std::string text = Format_Catalog(list.strt, 1, plainTextFormat, byTitle);
    EXPECT_NE(text.find("2 episodes, total price $4294967294\n"), std::string::npos);
    TestList one;
    // A single episode is counted in the singular, and a negative total has its minus sign after
    // the dollar sign. The line end in the search makes sure that no digits follow.
    one.add(1, "a")->price = -3;
    EXPECT_NE(
        Format_Catalog(one.strt, 1, plainTextFormat, byTitle).find("1 episode, total price $-3\n"),
        std::string::npos);
}

namespace {
// Print Catalog run through the application, in a fresh directory, with a PATH that holds
// no print command unless a test puts a stand-in there.
class PrintFlow : public StandInTest {
protected:
    void TearDown() override {
        // The catalogue's records go first: the reset frees every record there is.
        freeList(catalogue.strt, catalogue.lst);
        Reset_Catalogue_State();
        StandInTest::TearDown();
    }
    // Runs the command; the keys after the dialog close the box that reports the outcome.
    void print() {
        // Queued last, after the keys a test has scripted for the dialog, so that it reaches the
        // report box. A test whose command ends without a report calls run() instead, or the Enter
        // would be left unread.
        h.term->key(kbEnter);
        run();
    }
    // Runs the command with the keys scripted so far, which must all be read.
    void run() {
        h.send(command(Print));
        // A key left over means that a dialog the script counted on did not open or closed early.
        EXPECT_EQ(h.term->pending(), 0u);
    }
    // The report box's title and two text rows, as its closing key found them.
    std::string shownBox() { return BoxOnScreen(ScreenShot(*h.term)).summary(); }
    // A new name: the default is selected, so typing replaces it.
    void name(const std::string& typed) { h.term->text(typed); }
    // A picture of the screen when the script gets to here.
    void snap() { h.term->key(kbF2); }

    SnapshotApp h;
    SmallCatalogue catalogue;
};
} // namespace

TEST_F(PrintFlow, EnterPrintsThePlainTextCatalogueUnderTheSeriesName) {
    ::strt = catalogue.strt;
    // This Enter accepts the dialog as it opens; the one print() adds closes the report. ::strt
    // only borrows the fixture's records and goes back to null before TearDown, so that the reset
    // does not meet records already freed.
    h.term->key(kbEnter);
    print();
    ::strt = nullptr;
    EXPECT_EQ(contents("vektaris.txt"), contents(goldenPath("catalogue_by_number.txt")));
    EXPECT_EQ(shownBox(), "Message: Catalog printed to|vektaris.txt");
    // The catalogue must be the only entry, so no working file may stay behind.
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.txt"});
}

TEST_F(PrintFlow, FormatAndOrderComeFromTheRadioButtons) {
    ::strt = catalogue.strt;
    Series_Selection = 3;
    name("list.csv");
    // Tab goes from the name to the formats and Down picks CSV; Tab goes on to the orders and Down
    // picks the title.
    h.term->key(kbTab);
    h.term->key(kbDown);
    h.term->key(kbTab);
    h.term->key(kbDown);
    h.term->key(kbEnter);
    print();
    ::strt = nullptr;
    EXPECT_EQ(contents("list.csv"), Format_Catalog(catalogue.strt, 3, csvFormat, byTitle));
}

TEST_F(PrintFlow, TheDefaultNameFollowsTheSeries) {
    const char* names[] = {"vektaris.txt", "vekttoon.txt", "vektotr.txt", "vekthst.txt",
                           "vektway.txt"};
    for (int series = 1; series <= 5; series++) {
        Series_Selection = short(series);
        // Nothing is typed, so the file shows which name the dialog offered. The five names
        // differ, and a file from an earlier round cannot satisfy a later check.
        h.term->key(kbEnter);
        print();
        EXPECT_TRUE(std::filesystem::exists(names[series - 1])) << series;
    }
}

TEST_F(PrintFlow, CancelPrintsNothing) {
    h.term->key(kbEsc);
    // The event is handed over directly, with Esc as the only key: a cancelled dialog is followed
    // by no report that would need closing.
    TEvent e = command(Print);
    h.app->handleEvent(e);
    EXPECT_TRUE(entries().empty());
}

TEST_F(PrintFlow, TheProgramsOwnFilesAreRefused) {
    writeFile("vektaris.dat", "data");
    writeFile("vektaris.cfg", "1\n0\n");
    // The names reach the program's files by different routes: a link to a series file that does
    // not exist yet, a second hard link to one that does, and further down a path through a
    // directory and an absolute path. Comparing spellings would miss these.
    std::filesystem::create_symlink("vektway.dat", "link.txt");
    std::filesystem::create_hard_link("vektaris.dat", "hard.txt");
    std::filesystem::create_directory("sub");
    const std::string absolute = directory + "/vekthst.dat";
    const char* names[] = {"vektaris.dat", "vekttoon.dat",        "./vektotr.dat",
                           "vektway.dat",  "vektaris.cfg",        "link.txt",
                           "hard.txt",     "sub/../vektaris.dat", absolute.c_str()};
    for (const char* refused : names) {
        name(refused);
        h.term->key(kbEnter);
        print();
        EXPECT_EQ(shownBox(), "Error: Can't print over a series or|configuration file!") << refused;
    }
    EXPECT_EQ(contents("vektaris.dat"), "data");
    EXPECT_EQ(contents("vektaris.cfg"), "1\n0\n");
    // No vektway.dat has appeared, so nothing was written through link.txt, and the other absent
    // series files were not created either.
    EXPECT_EQ(entries(), (std::set<std::string>{"hard.txt", "link.txt", "sub", "vektaris.cfg",
                                                "vektaris.dat"}));
}

// Its temporary, journal, side and lock files too, whether they are there or not, and
// whatever the user would answer.
TEST_F(PrintFlow, TheProgramsWorkingFilesAreRefused) {
    std::filesystem::create_directory("shelf");
    // The series file is a link here, and the working names beside its target are refused as well:
    // shelf/.toon.dat.tmp.Zz0099 is in the list below although toon.dat is not a series name
    // itself.
    std::filesystem::create_symlink("shelf/toon.dat", "vekttoon.dat");
    writeFile("vektaris.dat.unsaved", "kept episodes");
    const char* names[] = {"vektaris.dat.unsaved",        "vektway.dat.unsaved.Ab12Cd",
                           ".vektaris.dat.lock",          ".vekthst.dat.lock",
                           ".vektaris.dat.tmp.x9Y8z7",    ".vektaris.cfg.tmp.AAAAAA",
                           "shelf/.toon.dat.tmp.Zz0099",  ".vektaris-journal-fe00-1a2b",
                           "shelf/.vektaris-journal-1-2", ".vektaris.dat.unsaved.tmp.Ab12Cd"};
    for (const char* refused : names) {
        // One Enter for the dialog and one for the report are enough even for
        // vektaris.dat.unsaved, which exists: the refusal comes without the question whether to
        // replace it.
        name(refused);
        h.term->key(kbEnter);
        print();
        EXPECT_EQ(shownBox(), "Error: Can't print over a file the|program keeps!") << refused;
    }
    EXPECT_EQ(contents("vektaris.dat.unsaved"), "kept episodes");
    EXPECT_EQ(entries(), (std::set<std::string>{"shelf", "vektaris.dat.unsaved", "vekttoon.dat"}));
    EXPECT_TRUE(entries("shelf").empty());
    // Names that only look alike are catalogues like any other.
    for (const char* allowed :
         {"vektaris.dat.unsaved.txt", ".vektaris.dat.tmp.short", ".vektaris-journal-notes"}) {
        // Each is a near miss: .txt follows .unsaved, five characters follow .tmp. where the
        // refused names have six, and the journal name ends in a single word instead of two groups
        // joined by a hyphen.
        name(allowed);
        h.term->key(kbEnter);
        print();
        // rfind from position 0 can match only at the start, so this compares the beginning of the
        // summary and leaves the file name open.
        EXPECT_EQ(shownBox().rfind("Message: Catalog printed to", 0), 0u) << allowed;
    }
}

TEST_F(PrintFlow, FailuresAreReportedAsErrors) {
    name("missing/x.txt");
    h.term->key(kbEnter);
    print();
    EXPECT_EQ(shownBox(), "Error: Can't print catalog to|missing/x.txt");
    // The default name is selected, so one Backspace empties the field. The bar at the end of the
    // expected summary stands before an empty second row.
    h.term->key(kbBack);
    h.term->key(kbEnter);
    print();
    EXPECT_EQ(shownBox(), "Error: No file name given!|");
    EXPECT_TRUE(entries().empty());
}

TEST_F(PrintFlow, ANameTypedInCodePage437IsWrittenInUtf8) {
    // The typed byte 0x82 must become C3 A9 in the name on disk, and the report must show the same
    // é.
    name("caf\x82.txt");
    h.term->key(kbEnter);
    print();
    EXPECT_TRUE(std::filesystem::exists("caf\xC3\xA9.txt"));
    EXPECT_EQ(shownBox(), "Message: Catalog printed to|café.txt");
}

TEST_F(PrintFlow, NamesAreTrimmedAndShownWholeOrShortenedInTheMiddle) {
    const std::string longName = "c" + std::string(64, 'x') + "-end.txt"; // 73 characters
    // A name too long for the 30 columns of the report keeps its first 13 and last 14 characters
    // around three dots. Spaces are taken off both ends but kept inside, as in "my cat.txt", and a
    // name of nothing but spaces counts as none.
    const struct {
        std::string typed;
        std::string file; // empty: none written
        std::string box;
    } cases[] = {
        {"  cat.txt  ", "cat.txt", "Message: Catalog printed to|cat.txt"},
        {"my cat.txt ", "my cat.txt", "Message: Catalog printed to|my cat.txt"},
        {"     ", "", "Error: No file name given!|"},
        {longName, longName,
         "Message: Catalog printed to|c" + std::string(12, 'x') + "..." + std::string(6, 'x') +
             "-end.txt"},
        {" missing/c" + std::string(50, 'x') + "-end.txt", "",
         "Error: Can't print catalog to|missing/cxxxx...xxxxxx-end.txt"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        name(k.typed);
        h.term->key(kbEnter);
        print();
        EXPECT_EQ(shownBox(), k.box);
        // Stays empty where printing should fail, so a file created before the failure would be
        // noticed. A file that was written is removed at the end of the round, which leaves the
        // next case an empty directory.
        std::set<std::string> expected;
        if (!k.file.empty())
            expected.insert(k.file);
        EXPECT_EQ(entries(), expected);
        if (!k.file.empty())
            std::filesystem::remove(k.file);
    }
}

TEST_F(PrintFlow, TheDefaultNameFollowsTheFormatUntilItIsEdited) {
    // Only the untouched default changes its extension with the format, back and forth. A typed
    // name stays as it is, even "vektaris", which gets no extension at all.
    const struct {
        short series;
        std::vector<ushort> keys; // the name's own keys, then Tab to the format
        std::string typed;
        bool csv;
        std::string file;
    } cases[] = {
        {1, {kbTab, kbDown}, "", true, "vektaris.csv"},
        {3, {kbTab, kbDown}, "", true, "vektotr.csv"},
        {1, {kbTab, kbDown, kbUp}, "", false, "vektaris.txt"},
        {1, {kbTab, kbDown, kbShiftTab}, "", true, "vektaris.csv"},
        {1, {kbTab, kbDown}, "list.txt", true, "list.txt"},
        {1, {kbTab, kbDown}, "vektaris", true, "vektaris"},
    };
    ::strt = catalogue.strt;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        Series_Selection = k.series;
        if (!k.typed.empty())
            name(k.typed);
        for (ushort key : k.keys)
            h.term->key(key);
        // Taken after the format keys and before Enter, while the dialog is still open, so the
        // picture has the name as the choice of format left it.
        snap();
        h.term->key(kbEnter);
        print();
        // The blank after the name shows that it ends there: without it "vektaris" would also be
        // found in "vektaris.csv".
        EXPECT_TRUE(h.app->shots.back().shows(k.file + " ")) << "the name shown";
        EXPECT_EQ(contents(k.file),
                  Format_Catalog(catalogue.strt, k.series, k.csv ? csvFormat : plainTextFormat,
                                 byEpisodeNumber));
        EXPECT_EQ(entries(), std::set<std::string>{k.file});
        // Several cases write vektaris.csv; a file left here would bring up the question about
        // replacing it in a later round.
        std::filesystem::remove(k.file);
    }
    ::strt = nullptr;
}

TEST_F(PrintFlow, AnExistingFileIsReplacedOnlyAfterYes) {
    const struct {
        const char* answer;
        std::vector<ushort> keys;
        bool replaced;
    } cases[] = {
        {"Enter", {kbEnter}, false}, {"Esc", {kbEsc}, false},
        {"n", {'n'}, false},         {"y", {'y'}, true},
        {"Alt-Y", {kbAltY}, true},   {"Tab to Yes", {kbTab, kbEnter}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        // Written anew each round, as the rounds answered with yes overwrite it.
        writeFile("cat.txt", "old");
        name("cat.txt");
        h.term->key(kbEnter);
        // Comes after the Enter that accepts the dialog, so the picture shows the question. Enter
        // alone answers no; Tab has to move to Yes first.
        snap();
        for (ushort key : k.keys)
            h.term->key(key);
        // Only a replaced file is followed by a report, so only then is there a box for one more
        // Enter to close.
        if (k.replaced)
            h.term->key(kbEnter);
        run();
        const ScreenShot& question = h.app->shots.back();
        EXPECT_TRUE(question.shows(" Confirm "));
        EXPECT_TRUE(question.shows("cat.txt exists."));
        EXPECT_TRUE(question.shows("Replace it?"));
        EXPECT_EQ(contents("cat.txt") == "old", !k.replaced);
        if (k.replaced) {
            EXPECT_EQ(shownBox(), "Message: Catalog printed to|cat.txt");
        }
    }
}

TEST_F(PrintFlow, TheQuestionShowsALongNameWhole) {
    const std::string longName = "c" + std::string(64, 'x') + "-end.txt";
    writeFile(longName, "old");
    name(longName);
    h.term->key(kbEnter);
    snap();
    h.term->key(kbEsc);
    run();
    // The question has room for all 73 characters, where the report on the same name would shorten
    // it to 30.
    EXPECT_TRUE(h.app->shots.back().shows(longName));
    EXPECT_EQ(contents(longName), "old");
}

TEST_F(PrintFlow, OnlyARegularFileIsAskedFor) {
    writeFile("cat.txt", "old");
    std::filesystem::create_symlink("cat.txt", "link.txt");
    std::filesystem::create_directory("sub");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // A reader waiting, so that a write into the FIFO finds one.
    const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the reading end open with no writer there yet. Without a reader, opening the
    // FIFO for writing would block and the test would hang.
    ASSERT_GE(reader, 0);
    const struct {
        const char* name;
        bool asked;
    } cases[] = {{"link.txt", true}, {"sub", false}, {"pipe", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        name(k.name);
        h.term->key(kbEnter);
        // The same two keys suit both outcomes, so the script need not know in advance whether the
        // question comes.
        h.term->key(kbEnter); // the question's No, or the report's OK
        run();
        // The last box closed is a report exactly when nothing was asked. For the directory and
        // the FIFO either kind of report will do.
        EXPECT_EQ(shownBox().rfind("Message: ", 0) == 0 || shownBox().rfind("Error: ", 0) == 0,
                  !k.asked)
            << shownBox();
    }
    close(reader);
    // The question about link.txt was answered with No, so the file behind the link keeps its
    // text.
    EXPECT_EQ(contents("cat.txt"), "old");
}

TEST_F(PrintFlow, WithoutAPrintCommandOnlyAFileIsOffered) {
    bin->add("lp", "", false);
    // The dialog is pictured and then cancelled; only what it offers matters here.
    snap();
    h.term->key(kbEsc);
    run();
    EXPECT_FALSE(h.app->shots.back().shows("Destination"));
    EXPECT_FALSE(h.app->shots.back().shows("Printer"));
}

TEST_F(PrintFlow, ThePrinterGetsThePlainTextPagesInTheOrderChosen) {
    const struct {
        const char* present;
        const char* used;
        // The job's title, named as each command names one.
        const char* arguments;
    } cases[] = {{"lp", "lp", "-t\nVektaris catalogue: The Original Series\n"},
                 {"lpr", "lpr", "-T\nVektaris catalogue: The Original Series\n"}};
    ::strt = catalogue.strt;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.present);
        // The recorder leaves what the command was given in two files named after it: .input for
        // the text and .args for the arguments, one to a line.
        bin->add(k.present, StandInPath::recorder(k.used));
        snap();
        // CSV, by title, to the printer.
        for (ushort key : {kbTab, kbDown, kbTab, kbDown, kbTab, kbDown})
            h.term->key(key);
        // The first Enter accepts the dialog and the second closes the report.
        h.term->key(kbEnter);
        h.term->key(kbEnter);
        run();
        EXPECT_TRUE(h.app->shots.back().shows("Destination:"));
        EXPECT_TRUE(h.app->shots.back().shows("Printer (" + std::string(k.used) + "), plain text"));
        // CSV was chosen, yet the printer must get plain text; the order by title still holds.
        EXPECT_EQ(contents(std::string(k.used) + ".input"),
                  Format_Catalog(catalogue.strt, 1, plainTextFormat, byTitle));
        EXPECT_EQ(contents(std::string(k.used) + ".args"), k.arguments);
        EXPECT_EQ(shownBox(),
                  "Message: Catalog sent to the printer|through " + std::string(k.used));
        EXPECT_EQ(entries(), (std::set<std::string>{std::string(k.used) + ".args",
                                                    std::string(k.used) + ".input"}));
        // The recordings go so that the next round's list of entries holds only its own, and the
        // command goes so that lpr is then the only one present.
        std::filesystem::remove(std::string(k.used) + ".args");
        std::filesystem::remove(std::string(k.used) + ".input");
        std::filesystem::remove(bin->path(k.present));
    }
    ::strt = nullptr;
}

TEST_F(PrintFlow, APrinterFailureIsShownWithTheCommandsStatusAndFirstErrorLine) {
    bin->add("lp", "cat > /dev/null; echo 'lp: Error - no default destination available.' >&2; "
                   "echo 'more' >&2; exit 1");
    // Three Tabs pass the name, the format and the order to reach the destination; Down picks the
    // printer and Enter starts the job.
    for (ushort key : {kbTab, kbTab, kbTab, kbDown, kbEnter})
        h.term->key(key);
    snap();
    h.term->key(kbEnter);
    run();
    const ScreenShot& box = h.app->shots.back();
    EXPECT_TRUE(box.shows(" Error "));
    EXPECT_TRUE(box.shows("Can't print catalog on the printer:"));
    EXPECT_TRUE(box.shows("lp ended with exit status 1"));
    EXPECT_TRUE(box.shows("lp: Error - no default destination available."));
    EXPECT_FALSE(box.shows("more"));
    EXPECT_TRUE(entries().empty());
}

// On a page a control character is written as it is, but for what would end a line or the
// page inside a field: that shows as on the screen, so that every page keeps its lines.
TEST(PrintCatalog, PagesWriteControlCharactersAsTheyAreButLineAndPageBreaks) {
    TestList list;
    Vekt_Episode* e = list.add(1, "a\tb\x1B\x01");
    setText(e->director, sizeof e->director, "d\te");
    // Form feed, CR, LF and vertical tab must come out as the code page 437 glyphs ♀, ♪, ◙ and ♂,
    // three bytes each in UTF-8, while the tab, 0x1B and 0x01 of the first episode pass unchanged.
    list.add(2, "x\fy\r\nz\v");
    const std::string text = Format_Catalog(list.strt, 1, plainTextFormat, byEpisodeNumber);
    EXPECT_NE(text.find("\nEpisode 1: a\tb\x1B\x01\n  Director:    d\te\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nEpisode 2: x\xE2\x99\x80y\xE2\x99\xAA\xE2\x97\x99z\xE2\x99\x82\n"),
              std::string::npos)
        << text;
    // A form feed written as it is would make pagesOf cut the text in two.
    EXPECT_EQ(pagesOf(text).size(), 1u);
    expectPagesFit(text);
}
