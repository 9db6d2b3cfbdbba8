// Series files: the table of files and texts, reading into the list, writing it back.
#include "files/series_file.h"
#include "records/episode_pool.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/record_images.h"
#include "support/private_mounts.h"
#include "support/scratch_directory.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

using Numbers = std::vector<int32_t>;
using Titles = std::vector<std::string>;

// A file image of records numbered as given, titled by their place in the file.
std::string fileOf(const Numbers& numbers) {
    // The title is the only trace of where a record stood once reading has sorted the list:
    // fileOf({7, 3, 5}) titles them "#0", "#1" and "#2", and in number order the titles run "#1",
    // "#2", "#0".
    std::string file;
    for (size_t i = 0; i < numbers.size(); i++)
        file += imageOf(numbers[i], "#" + std::to_string(i));
    return file;
}

// The fixture owns the one list that its tests read into. A pointer into that list is good only
// until the next read() or the end of the test.
class SeriesFile : public ScratchDirectory {
protected:
    // The records are given back here, so that no test hands a filled list on to the next one; the
    // base then leaves the scratch directory and removes it.
    void TearDown() override {
        freeList(list, tail);
        ScratchDirectory::TearDown();
    }
    // The earlier list is freed before the new read, so a test can call this again and again, and
    // the pool then counts the new records alone.
    Read_Result read(const char* name = "vektaris.dat") {
        freeList(list, tail);
        return Read_Series_File(name, &list, &tail);
    }

    // Both start null, so the first read() and a test that never reads free an empty list.
    Vekt_Episode* list = nullptr;
    Vekt_Episode* tail = nullptr;
};

TEST(SeriesTable, NamesTheFilesAndTextsOfTheFiveSeries) {
    struct Row {
        int series;
        const char *file, *prefix, *failure;
    };
    // The texts are compared to the letter: the third failure text ends in two dots, the others in
    // three, and each prefix keeps its closing space because the rest of a message follows it.
    const Row rows[] = {
        {1, "vektaris.dat", "Original Series ", "Can't Load Series! Opening as new..."},
        {2, "vekttoon.dat", "Animated Series ", "Can't Load Series! Opening as new..."},
        {3, "vektotr.dat", "The Outer Reach ", "Can't Load Series! Opening as new.."},
        {4, "vekthst.dat", "Harbor Station ", "Can't Load Series! Opening as new..."},
        {5, "vektway.dat", "Wayfarer ", "Can't Load Series! Opening as new..."},
    };
    for (const Row& row : rows) {
        const Series_Entry* entry = Series_Of(row.series);
        ASSERT_NE(entry, nullptr) << row.series;
        EXPECT_STREQ(entry->file_name, row.file) << row.series;
        EXPECT_STREQ(entry->message_prefix, row.prefix) << row.series;
        EXPECT_STREQ(entry->load_failure, row.failure) << row.series;
    }
    // 0 and 6 lie just outside the series 1 to 5. A number without a series gives null, so a
    // caller must check before it uses the entry.
    for (int outside : {-1, 0, 6, 32767})
        EXPECT_EQ(Series_Of(outside), nullptr) << outside;
    EXPECT_STREQ(saveFailureText, "Can't Save Series!");
}

TEST_F(SeriesFile, ReadsWholeRecordsIntoNumberOrder) {
    struct Case {
        const char* what;
        std::string file;
        Numbers numbers;
    };
    // A piece shorter than a record is dropped and the read still counts as loaded: 676 bytes are
    // not yet one record. The wide numbers show that all 32 bits are kept, since in 16 bits 40000
    // would become -25536 and 70000 would become 4464, and the order would change.
    const Case cases[] = {
        {"7 3 5", fileOf({7, 3, 5}), {3, 5, 7}},
        {"empty file", "", {}},
        {"a trailing piece", fileOf({2, 1, 3}) + std::string(100, 'x'), {1, 2, 3}},
        {"only a piece", std::string(676, 'x'), {}},
        {"negative and wide numbers", fileOf({70000, -2, 40000, 0}), {-2, 0, 40000, 70000}},
    };
    for (const Case& c : cases) {
        writeFile("vektaris.dat", c.file);
        EXPECT_EQ(read(), Read_Result::loaded) << c.what;
        EXPECT_EQ(numbersOf(list), c.numbers) << c.what;
        // The tail is checked apart from the numbers, because a list can be right from its head
        // while the tail still points at an earlier record.
        EXPECT_EQ(tail, lastOf(list)) << c.what;
    }
}

// A record goes in ahead of those with the same number. Reading A, B gives B, A; saving writes
// that order, and reading it again puts A back in front.
TEST_F(SeriesFile, EqualNumbersComeOutInReverseFileOrderAndFlipBackOnTheNextRound) {
    writeFile("vektaris.dat", imageOf(4, "A") + imageOf(4, "B"));
    ASSERT_EQ(read(), Read_Result::loaded);
    EXPECT_EQ(titlesOf(list), (Titles{"B", "A"}));
    ASSERT_EQ(Write_Series_File("vektaris.dat", list), Save_Result::saved);
    EXPECT_EQ(contents("vektaris.dat"), imageOf(4, "B") + imageOf(4, "A"));
    ASSERT_EQ(read(), Read_Result::loaded);
    EXPECT_EQ(titlesOf(list), (Titles{"A", "B"}));
}

TEST_F(SeriesFile, AMissingFileIsMissingAndOneThatCannotBeOpenedIsNot) {
    EXPECT_EQ(read("vektotr.dat"), Read_Result::missing);
    // A link to itself makes the open fail with an error other than "no such file". Only a name
    // that is not there may count as missing.
    ASSERT_EQ(symlink("vektaris.dat", "vektaris.dat"), 0);
    EXPECT_EQ(read("vektaris.dat"), Read_Result::not_opened);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(tail, nullptr);
}

TEST_F(SeriesFile, AReadErrorStopsReading) {
    // A regular file whose every read fails: this process's memory from address 0.
    ASSERT_EQ(symlink("/proc/self/mem", "vektaris.dat"), 0);
    // The open succeeds here and the first read fails, which is what sets incomplete apart from
    // not_opened. No record was read, so both ends stay null.
    EXPECT_EQ(read(), Read_Result::incomplete);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(tail, nullptr);
}

// A FIFO would wait for a writer for ever, and a device could feed records for ever.
TEST_F(SeriesFile, WhatIsNotARegularFileIsASeriesThatCannotBeRead) {
    ASSERT_EQ(mkdir("directory", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    // A device that ends at once, so that reading it would do no harm.
    ASSERT_EQ(symlink("/dev/null", "device"), 0);
    // The reads run in a child process, and any result but passed stands for both kinds of
    // failure: a read that took one of the names, and one that hung on the FIFO.
    const IsolatedResult result =
        runInChild([] { return true; },
                   [] {
                       bool none = true;
                       for (const char* name : {"directory", "fifo", "device"}) {
                           Vekt_Episode* strt = nullptr;
                           Vekt_Episode* lst = nullptr;
                           if (Read_Series_File(name, &strt, &lst) != Read_Result::not_opened) {
                               // The child answers with a single bool for three names, so the name
                               // at fault is printed.
                               std::cerr << name << " was read\n";
                               none = false;
                           }
                       }
                       return none;
                   });
    EXPECT_EQ(result, IsolatedResult::passed) << "a read took it or waited for a writer";
    EXPECT_EQ(entries(), (std::set<std::string>{"device", "directory", "fifo"}));
}

TEST_F(SeriesFile, NoSaveGoesOverWhatIsNotARegularFile) {
    TestList records;
    records.add(1, "a");
    ASSERT_EQ(mkfifo("vektaris.dat", 0644), 0);
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    // The link checks that a save looks at what the name leads to, and not just at the name
    // itself.
    ASSERT_EQ(symlink("pipe", "vekttoon.dat"), 0);
    EXPECT_NE(Write_Series_File("vektaris.dat", records.strt), Save_Result::saved);
    EXPECT_NE(Write_Series_File("vekttoon.dat", records.strt), Save_Result::saved);
    // A save that renamed a new file over the name would leave a regular file here, and the FIFO
    // or the link would be gone.
    EXPECT_TRUE(std::filesystem::is_fifo("vektaris.dat"));
    EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
    EXPECT_TRUE(std::filesystem::is_symlink("vekttoon.dat"));
    EXPECT_EQ(entries(), (std::set<std::string>{"pipe", "vektaris.dat", "vekttoon.dat"}));
}

TEST_F(SeriesFile, LinkBytesAndOverlongAbstractsFromAFileDoNoHarm) {
    std::string file = imageOf(2, "two") + imageOf(1, "one");
    // Bytes 673 to 676 of a record hold its link. Filled with 0xAB they would make a wild pointer
    // if the reader took them over.
    std::fill(file.begin() + 673, file.begin() + 677, '\xAB');
    // Bytes 146 and 147 of the second record hold the abstract's size, low byte first: 600 is 2 *
    // 256 + 88, so 88 and then 2 are stored.
    file[episodeImageSize + 146] = static_cast<char>(600 & 0xFF);
    file[episodeImageSize + 147] = static_cast<char>(600 >> 8);
    writeFile("vektaris.dat", file);
    ASSERT_EQ(read(), Read_Result::loaded);
    ASSERT_EQ(titlesOf(list), (Titles{"one", "two"}));
    // Record "one" stood second in the file and is now first. Its size is kept as read and not cut
    // down, so that saving can give back the same bytes.
    EXPECT_EQ(uint16_t(list->Abstract_Size), 600);
    EXPECT_TRUE(list->next->next == nullptr);
    // Saved unedited, the file is what it was but for the link bytes, which are always zero.
    std::fill(file.begin() + 673, file.begin() + 677, '\0');
    ASSERT_EQ(Write_Series_File("copy.dat", list), Save_Result::saved);
    EXPECT_EQ(contents("copy.dat"),
              file.substr(episodeImageSize) + file.substr(0, episodeImageSize));
}

TEST_F(SeriesFile, WritingThenReadingKeepsEveryDataByte) {
    // The fixed seed makes the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::string file;
    for (int32_t n = 1; n <= 40; n++) {
        std::string image(episodeImageSize, '\0');
        for (auto& byte : image)
            byte = static_cast<char>(random());
        // The random image goes through a decode and a new encode before it is used. That zeroes
        // its link bytes, which a save would do anyway, and the numbers 1 to 40 put the file in
        // list order already, so the copy can be compared byte for byte.
        Vekt_Episode e{};
        Decode_Episode(reinterpret_cast<const unsigned char*>(image.data()), e);
        e.episode_no = n;
        file += imageOf(e);
    }
    writeFile("vektaris.dat", file);
    ASSERT_EQ(read(), Read_Result::loaded);
    ASSERT_EQ(Write_Series_File("vekttoon.dat", list), Save_Result::saved);
    // Link bytes were written as zeros, so the images are equal as a whole.
    EXPECT_EQ(contents("vekttoon.dat"), file);
}

TEST_F(SeriesFile, WritesTheListInListOrderWithZeroLinks) {
    TestList records;
    records.add(3, "c");
    records.add(1, "a");
    records.strt->episode_no = 9; // renumbered in place: the list order stands
    ASSERT_EQ(Write_Series_File("vekthst.dat", records.strt), Save_Result::saved);
    // The list began as 1 "a", 3 "c". After the renumbering a writer that sorted would put 3
    // before 9.
    EXPECT_EQ(contents("vekthst.dat"), imageOf(9, "a") + imageOf(3, "c"));

    // A null list is a valid, empty series: saving it makes a file of no bytes.
    ASSERT_EQ(Write_Series_File("vektway.dat", nullptr), Save_Result::saved);
    EXPECT_EQ(contents("vektway.dat"), "");
    EXPECT_EQ(entries(), (std::set<std::string>{"vekthst.dat", "vektway.dat"}));
}

TEST_F(SeriesFile, ReadingGivesTheOrderOfInsertingOneByOne) {
    std::mt19937 random(2024);
    for (int round = 0; round < 20; round++) {
        const size_t count = random() % 3000;
        // A spread of 10 gives numbers from -2 to 7, so up to 2999 records share ten numbers and
        // the order among equals is put to the test; a spread of 1000 gives -250 to 749.
        const int32_t spread = round % 2 ? 10 : 1000;
        Numbers numbers(count);
        for (auto& n : numbers)
            n = static_cast<int32_t>(random() % spread) - spread / 4;
        // Rounds 3 and 4 feed files already sorted upwards and downwards, where each record
        // belongs at one end of the list or next to its equals.
        if (round == 3)
            std::sort(numbers.begin(), numbers.end());
        if (round == 4)
            std::sort(numbers.rbegin(), numbers.rend());
        writeFile("vektaris.dat", fileOf(numbers));
        ASSERT_EQ(read(), Read_Result::loaded);
        // Titles are compared and not numbers, because only they tell records of equal number
        // apart.
        ASSERT_EQ(titlesOf(list), insertedOneByOne(numbers)) << "round " << round;
        ASSERT_EQ(tail, lastOf(list));
    }
}

// Each load after the first goes into the memory the list before it left, and beyond it into
// new memory: the records, their order and what the pool holds are those of a first load.
TEST_F(SeriesFile, AFreedListsMemoryTakesTheNextLoadAsNewMemoryWould) {
    struct Step {
        const char* what;
        size_t records;
        std::string trailing;
    };
    // The order of the steps matters, as each reuses what the one before it left: 700 records fit
    // in the memory of 2500, 6000 need more, and the last 6000 come after two loads that held
    // nothing.
    const Step steps[] = {
        {"first, into new memory", 2500, ""},
        {"fewer, with a trailing piece", 700, std::string(300, 'x')},
        {"more than the memory a list left", 6000, ""},
        {"empty", 0, ""},
        {"only a piece", 0, std::string(676, 'x')},
        {"as many again", 6000, std::string(1, 'x')},
    };
    std::mt19937 random(21);
    for (const Step& step : steps) {
        Numbers numbers(step.records);
        for (auto& n : numbers)
            n = static_cast<int32_t>(random() % 500);
        writeFile("vektaris.dat", fileOf(numbers) + step.trailing);
        ASSERT_EQ(read(), Read_Result::loaded) << step.what;
        ASSERT_EQ(titlesOf(list), insertedOneByOne(numbers)) << step.what;
        ASSERT_EQ(tail, lastOf(list)) << step.what;
        // Records of the freed list no longer count, and a trailing piece must not keep one in
        // use.
        EXPECT_EQ(Live_Episodes(), numbers.size()) << step.what;
    }
    ASSERT_EQ(symlink("/proc/self/mem", "vekttoon.dat"), 0);
    // read() frees the 6000 records of the last step first, so the count of 0 below also shows
    // that the failed read kept none for itself.
    EXPECT_EQ(read("vekttoon.dat"), Read_Result::incomplete);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Live_Episodes(), 0u);
}

// A saver is killed at random moments; the file is then always one whole image or the other.
TEST_F(SeriesFile, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    // Both lists have the same numbers and differ in every title, so a file mixed from the two
    // saves matches neither image.
    TestList a, b;
    for (int32_t n = 1; n <= 3000; n++) {
        a.add(n, "a");
        b.add(n, "b");
    }
    ASSERT_EQ(Write_Series_File("vektaris.dat", a.strt), Save_Result::saved);
    const std::string imageA = contents("vektaris.dat");
    ASSERT_EQ(Write_Series_File("other.dat", b.strt), Save_Result::saved);
    const std::string imageB = contents("other.dat");
    ASSERT_EQ(std::remove("other.dat"), 0);

    std::mt19937 random(99);
    int newImages = 0;
    for (int round = 0; round < 30; round++) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            close(saved[0]);
            // Each round starts with image A on disk, so the saver begins with B; saving A first
            // would change nothing that could be seen.
            for (bool toB = true;; toB = !toB) {
                const bool done =
                    Write_Series_File("vektaris.dat", toB ? b.strt : a.strt) == Save_Result::saved;
                if (write(saved[1], done ? "s" : "f", 1) != 1)
                    _exit(1);
            }
        }
        // With the parent's write end closed, a saver that dies before its first save ends the
        // read below with 0 bytes instead of leaving it waiting.
        close(saved[1]);
        // Killed at a random moment after its first save, however slow the disk: so the
        // new image has been put in place at least once.
        char first = 0;
        // The scope marks are needed, as the fixture's own read() hides the system call.
        EXPECT_EQ(::read(saved[0], &first, 1), 1);
        EXPECT_EQ(first, 's') << "round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        // SIGKILL cannot be caught, so the saver gets no chance to tidy up, whatever step it is
        // at.
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        close(saved[0]);
        int status = 0;
        // Once the saver is reaped it can write no more, so the file and the directory hold still
        // for the checks.
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        const std::string onDisk = contents("vektaris.dat");
        // Compared as a bool, so that a failure prints the size and not two whole images.
        ASSERT_TRUE(onDisk == imageA || onDisk == imageB)
            << "round " << round << ": " << onDisk.size() << " bytes of neither image";
        newImages += onDisk == imageB;
        // A killed save can leave its temporary file; only that may be beside the target,
        // and the next save takes it away.
        for (const std::string& name : entries()) {
            if (name != "vektaris.dat") {
                ASSERT_EQ(name.rfind(".vektaris.dat.tmp.", 0), 0u) << name;
            }
        }
        // This save has two uses: it must clear away what the killed one left, and it puts image A
        // back for the next round.
        ASSERT_EQ(Write_Series_File("vektaris.dat", a.strt), Save_Result::saved);
        ASSERT_EQ(entries(), std::set<std::string>{"vektaris.dat"}) << "round " << round;
    }
    // Else no save ever finished, and the test proved nothing.
    EXPECT_GT(newImages, 0);
}

} // namespace

namespace {

// The side file: added to when it is the user's own plain file, else a name of its own.
TEST_F(SeriesFile, TheSideFileTakesTheListAfterTheRecordsOfAnEarlierOne) {
    TestList records;
    records.add(7, "new");
    // This local hides the fixture's list: it is the image that the side file must end with.
    const std::string list = imageOf(*records.strt);
    Side_File_Name written;
    ASSERT_TRUE(Write_Side_File("vektaris.dat", records.strt, written));
    EXPECT_STREQ(written.text, "vektaris.dat.unsaved");
    EXPECT_EQ(contents("vektaris.dat.unsaved"), list);
    // A trailing piece of a record is not a record.
    writeFile("vektaris.dat.unsaved", fileOf({1, 2}) + "piece");
    // The five bytes of "piece" must go before the new record is added, or it would start in the
    // middle of a record and be read back wrong.
    ASSERT_TRUE(Write_Side_File("vektaris.dat", records.strt, written));
    EXPECT_STREQ(written.text, "vektaris.dat.unsaved");
    EXPECT_EQ(contents("vektaris.dat.unsaved"), fileOf({1, 2}) + list);
    EXPECT_EQ(entries(), std::set<std::string>{"vektaris.dat.unsaved"});
}

TEST_F(SeriesFile, ASideFileNameHeldByAnythingElseGivesANameOfItsOwn) {
    TestList records;
    records.add(7, "new");
    const std::string list = imageOf(*records.strt);
    // The name of its own is the usual one with a dot and six letters or digits after it.
    const std::regex unique(R"(vektaris\.dat\.unsaved\.[A-Za-z0-9]{6})");
    const struct {
        const char* holder;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo("vektaris.dat.unsaved", 0644), 0); }},
        {"a directory", [] { ASSERT_EQ(mkdir("vektaris.dat.unsaved", 0755), 0); }},
        {"a link", [] { ASSERT_EQ(symlink("notes", "vektaris.dat.unsaved"), 0); }},
        {"a dangling link", [] { ASSERT_EQ(symlink("nowhere", "vektaris.dat.unsaved"), 0); }},
        {"a second name", [] { ASSERT_EQ(link("notes", "vektaris.dat.unsaved"), 0); }},
        {"another user's file",
         [] {
             writeFile("vektaris.dat.unsaved", "theirs");
             ASSERT_EQ(chown("vektaris.dat.unsaved", 4242, 4242), geteuid() == 0 ? 0 : -1);
         }},
    };
    for (const auto& k : cases) {
        // Only root can give a file away, so this case is left out for other users.
        if (std::string(k.holder) == "another user's file" && geteuid() != 0)
            continue;
        // The notes are written before the holder is made, because the second name can only be
        // linked to a file that exists. Written through either link, they would be changed.
        writeFile("notes", "the user's notes");
        k.make();
        Side_File_Name written;
        ASSERT_TRUE(Write_Side_File("vektaris.dat", records.strt, written)) << k.holder;
        EXPECT_TRUE(std::regex_match(written.text, unique)) << k.holder << ": " << written.text;
        EXPECT_EQ(contents(written.text), list) << k.holder;
        EXPECT_EQ(contents("notes"), "the user's notes") << k.holder;
        // Opening the dangling link to create a file would make its target, so the target must
        // still be absent.
        EXPECT_FALSE(std::filesystem::exists("nowhere")) << k.holder;
        // Three names remain: the notes, the holder, which was left in place, and the new side
        // file.
        EXPECT_EQ(entries().size(), 3u) << k.holder;
        // The holder can be a directory, hence remove_all; of a link it removes the link and not
        // the notes behind it. Both names must be gone before the next case makes its own.
        std::filesystem::remove_all("vektaris.dat.unsaved");
        std::filesystem::remove(written.text);
    }
}

} // namespace
