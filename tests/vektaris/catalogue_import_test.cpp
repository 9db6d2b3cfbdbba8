// vektaris --import: which rows join the series, --replace, and what is said about it.
#include "app/command_line.h"

#include "records/episode.h"
#include "support/catalogue/failing_file_calls.h"
#include "support/catalogue/record_images.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Status is 0 for a finished import, 1 where the import failed and 2 where the options themselves
// are wrong.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the command line inside the test process. The arguments come by value because the program's
// name is put in front of them, as main would receive it.
Outcome vektaris(std::vector<const char*> args) {
    args.insert(args.begin(), "vektaris");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = Answer_Command_Line(int(args.size()), args.data());
    // Both captures must be ended before the next call, since googletest allows one at a time for
    // each stream.
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
}

// A record of a series file, shown as its number, title and price.
std::string shownRecord(const std::string& image) {
    // The title's length is limited to 51 bytes, so a title without a zero byte is not read past
    // that point.
    Vekt_Episode e;
    Decode_Episode(reinterpret_cast<const unsigned char*>(image.data()), e);
    return std::to_string(e.episode_no) + " " + std::string(e.title, strnlen(e.title, 51)) + " $" +
           std::to_string(e.price);
}

// Cuts a series file into records of episodeImageSize bytes, in file order. An empty file gives an
// empty list, and a shorter piece at the end is not shown, since the loop asks for a whole record.
std::vector<std::string> recordsOf(const std::string& file) {
    std::vector<std::string> shown;
    for (size_t at = 0; at + episodeImageSize <= file.size(); at += episodeImageSize)
        shown.push_back(shownRecord(file.substr(at, episodeImageSize)));
    return shown;
}

// Names three columns, so a row such as 2,Two,5 sets number, title and price and says nothing of
// the other fields.
const std::string header = "Episode No,Title,Price\n";

// Each test works in its own directory, which is why files are given by bare name and entries()
// can list exactly what a run left.
class Import : public ScratchDirectory {};

} // namespace

TEST_F(Import, RowsTheSeriesHoldsAlreadyAreSkippedOthersAdded) {
    // A record from a file written elsewhere: bytes after the title's end that mean nothing.
    std::string two = imageOf(2, "Two", 5);
    // The number takes four bytes, and Two with its zero byte four more, so index 8 is the first
    // byte after the title's end. Comparing raw bytes would take this record for a different one
    // and add it again.
    two[4 + 4] = 'x';
    // A row is skipped if a record with the same fields is there, and each record answers for one
    // row: with 2,Two,5 once in the series and twice in the table, one is skipped and one added.
    // New rows go before the old records of their number and keep the table's order among
    // themselves, so Two at $6 and Deux come ahead of the old Two at $5.
    const struct {
        const char* what;
        std::string series;
        std::string table;
        std::string said;
        std::vector<std::string> records;
    } cases[] = {
        {"into a new series",
         "",
         header + "2,Two,5\n1,One,0\n",
         "2 episodes added to The Original Series, 0 already there",
         {"1 One $0", "2 Two $5"}},
        {"the same rows again",
         imageOf(1, "One", 0) + two,
         header + "2,Two,5\n1,One,0\n",
         "0 episodes added to The Original Series, 2 already there",
         {"1 One $0", "2 Two $5"}},
        {"a number there with other fields",
         two,
         header + "2,Two,6\n2,Two,5\n2,Deux,5\n",
         "2 episodes added to The Original Series, 1 already there",
         {"2 Two $6", "2 Deux $5", "2 Two $5"}},
        {"a row twice where the series has it once",
         two,
         header + "2,Two,5\n2,Two,5\n",
         "1 episode added to The Original Series, 1 already there",
         {"2 Two $5", "2 Two $5"}},
        {"a header only",
         two,
         header,
         "0 episodes added to The Original Series, 0 already there",
         {"2 Two $5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the series of the case before; a case without a series then starts with no
        // file at all.
        std::filesystem::remove("vektaris.dat");
        if (!c.series.empty())
            writeFile("vektaris.dat", c.series);
        writeFile("new.csv", c.table);
        const Outcome o = vektaris({"--import", "new.csv"});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, "vektaris: " + c.said + "\n");
        EXPECT_EQ(recordsOf(contents("vektaris.dat")), c.records);
        // Neither a side file nor a temporary one may stay behind.
        EXPECT_EQ(entries(), (std::set<std::string>{"new.csv", "vektaris.dat"}));
    }
}

TEST_F(Import, AnImportThatAddsNothingLeavesTheFileAlone) {
    const std::string series = imageOf(1, "One", 0);
    writeFile("vektaris.dat", series);
    // Made read-only, so the status of 0 below also shows that an import with nothing to add does
    // not ask to write.
    std::filesystem::permissions("vektaris.dat", std::filesystem::perms::owner_read);
    writeFile("new.csv", header + "1,One,0\n");
    struct stat before, after;
    ASSERT_EQ(stat("vektaris.dat", &before), 0);
    const Outcome o = vektaris({"--import", "new.csv"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "vektaris: 0 episodes added to The Original Series, 1 already there\n");
    // Not even written again: a save would put a new file in its place.
    ASSERT_EQ(stat("vektaris.dat", &after), 0);
    // The inode shows whether another file was put in its place, the times whether this one was
    // written. Equal contents alone would show neither.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(contents("vektaris.dat"), series);
}

// With --replace the table becomes the whole series, so a row given twice is kept twice, unlike a
// plain import, which matches rows against the series.
TEST_F(Import, ReplaceMakesTheSeriesTheTableAndKeepsTheOldListAside) {
    const std::string old = imageOf(3, "Three", 1) + imageOf(5, "Five", 2);
    writeFile("vektaris.dat", old);
    writeFile("new.csv", header + "5,Five,2\n1,One,0\n1,One,0\n");
    Outcome o = vektaris({"--import", "new.csv", "--replace"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "vektaris: The Original Series now holds the 3 episodes of the table; the 2 "
                     "episodes it held are kept in vektaris.dat.unsaved\n");
    // The table starts with 5, but the file is in number order.
    EXPECT_EQ(recordsOf(contents("vektaris.dat")),
              (std::vector<std::string>{"1 One $0", "1 One $0", "5 Five $2"}));
    // The side file holds the old series byte for byte.
    EXPECT_EQ(contents("vektaris.dat.unsaved"), old);
    // A second replace adds to the side file; a series with nothing in it needs none.
    o = vektaris({"--replace", "--import", "new.csv"});
    EXPECT_EQ(o.status, 0) << o.err;
    // The two records kept first and the three that the first replace had put in make five.
    EXPECT_EQ(recordsOf(contents("vektaris.dat.unsaved")).size(), 5u);
    o = vektaris({"--import", "new.csv", "--replace", "--series", "2"});
    // Series 2 has no file yet, so there is nothing to set aside: the message lacks its second
    // half, and no side file for it appears in the list below.
    EXPECT_EQ(o.out, "vektaris: The Animated Series now holds the 3 episodes of the table\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"new.csv", "vektaris.dat", "vektaris.dat.unsaved",
                                                "vekttoon.dat"}));
}

TEST_F(Import, ReplaceWritesNothingWhereTheOldListCannotBeKept) {
    const std::string old = imageOf(3, "Three", 1);
    writeFile("vektaris.dat", old);
    writeFile("new.csv", header + "1,One,0\n");
    // Declared outside the block so that the failing calls end before contents() has to open a
    // file again.
    Outcome o;
    {
        // No new file can be opened, so no side file can be made.
        FailingFileCalls failing(FileStep::open);
        o = vektaris({"--import", "new.csv", "--replace"});
    }
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vektaris: cannot keep the episodes of vektaris.dat in a side file; nothing "
                     "was imported\n");
    // The side file comes before any write to the series, so when it cannot be made the old list
    // is still whole.
    EXPECT_EQ(contents("vektaris.dat"), old);
}

// Both tables fail at their first row, so the message names row 1. A header with semicolons gets a
// message of its own, since to a reader of commas it would be one long column name.
TEST_F(Import, ATableWithoutItsHeaderOrWithSemicolonsIsNamedSo) {
    const std::string series = imageOf(1, "One", 0);
    const struct {
        std::string table;
        std::string said;
    } cases[] = {
        {"1,The Cage,0\n", "new.csv:1: the first row must name the columns (Episode No, Title, "
                           "...)"},
        {"Episode No;Title;Price\r\n1;The Cage;0\r\n",
         "new.csv:1: the columns are separated by semicolons; save the table with commas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // Written anew for each case, so the check at the end compares with a known series.
        writeFile("vektaris.dat", series);
        writeFile("new.csv", c.table);
        const Outcome o = vektaris({"--import", "new.csv"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "vektaris: " + c.said + "\n");
        EXPECT_EQ(contents("vektaris.dat"), series);
    }
}

TEST_F(Import, ReplaceGoesOnlyWithImport) {
    // The option is refused on its own, next to another action and next to --series alone.
    for (const std::vector<const char*>& args : {std::vector<const char*>{"--replace"},
                                                 {"--print", "--replace"},
                                                 {"--replace", "--series", "2"}}) {
        const Outcome o = vektaris(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "vektaris: --replace goes only with --import (try vektaris --help)\n");
    }
    // A good table is in place, so the repeated option is the one thing wrong with the call.
    writeFile("new.csv", header);
    const Outcome o = vektaris({"--import", "new.csv", "--replace", "--replace"});
    EXPECT_EQ(o.err, "vektaris: '--replace' is given twice (try vektaris --help)\n");
}
