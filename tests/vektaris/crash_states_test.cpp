// Every state of the files that a kill or a power cut during a save could leave, built from
// the save's recorded calls as ALICE and CrashMonkey build them: after the next read, the
// file holds exactly its old bytes or exactly its new ones, and no journal or temporary
// file is left.
#include "files/configuration.h"
#include "files/rollback_journal.h"
#include "files/series_file.h"
#include "files/series_session.h"
#include "records/catalogue_state.h"
#include "records/episode_pool.h"
#include "support/catalogue/recorded_file_calls.h"
#include "support/environment_override.h"
#include "support/scratch_directory.h"

#include <fcntl.h>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr off_t pageSize = 4096;
// Up to this many writes not yet flushed, every subset of them is tried; beyond it, each
// one dropped alone, each one kept alone, and each run of the first ones kept.
constexpr size_t everySubsetUpTo = 10;

using Contents = std::map<ino_t, std::string>;

struct Crash_State {
    Names names;
    Contents contents;
};

// A write cut at page boundaries: each page of it reaches the disk or not.
struct Page_Write {
    size_t operation;
    off_t offset;
    size_t from;
    size_t size;
};

void writeInto(std::string& content, off_t offset, const char* bytes, size_t size) {
    if (content.size() < size_t(offset) + size)
        content.resize(size_t(offset) + size, '\0');
    content.replace(size_t(offset), size, bytes, size);
}

std::vector<std::vector<bool>> keptSubsets(size_t count) {
    std::vector<std::vector<bool>> subsets;
    if (count <= everySubsetUpTo) {
        for (size_t mask = 0; mask < (size_t(1) << count); mask++) {
            std::vector<bool> kept(count);
            for (size_t i = 0; i < count; i++)
                kept[i] = (mask >> i) & 1;
            subsets.push_back(kept);
        }
        return subsets;
    }
    for (size_t i = 0; i < count; i++) {
        subsets.push_back(std::vector<bool>(count, true));
        subsets.back()[i] = false;
        subsets.push_back(std::vector<bool>(count, false));
        subsets.back()[i] = true;
    }
    for (size_t first = 0; first <= count; first++) {
        subsets.push_back(std::vector<bool>(count, false));
        std::fill(subsets.back().begin(), subsets.back().begin() + long(first), true);
    }
    return subsets;
}

// Every state after each prefix of the operations: the names as they stand then, or as at
// the last flush of a directory; every page written since its file's last flush kept or lost.
void forEveryCrashState(const Crash_State& initial, const std::vector<File_Operation>& ops,
                        const std::function<void(const Crash_State&)>& check) {
    for (size_t end = 0; end <= ops.size(); end++) {
        std::vector<Page_Write> unflushed;
        Names atCrash = initial.names, atDirectoryFlush = initial.names;
        for (size_t i = 0; i < end; i++) {
            const File_Operation& op = ops[i];
            if (op.kind == File_Operation::names)
                atCrash = op.named;
            if (op.kind == File_Operation::directory_sync)
                atDirectoryFlush = atCrash;
            if (op.kind != File_Operation::write)
                continue;
            bool flushed = false;
            for (size_t later = i + 1; later < end; later++)
                flushed = flushed ||
                          (ops[later].kind == File_Operation::sync && ops[later].inode == op.inode);
            if (flushed)
                continue;
            for (size_t from = 0; from < op.bytes.size();) {
                const off_t at = op.offset + off_t(from);
                const size_t size =
                    std::min(op.bytes.size() - from, size_t(pageSize - at % pageSize));
                unflushed.push_back({i, at, from, size});
                from += size;
            }
        }
        std::vector<Names> namings = {atCrash};
        if (atDirectoryFlush != atCrash)
            namings.push_back(atDirectoryFlush);
        for (const std::vector<bool>& kept : keptSubsets(unflushed.size()))
            for (const Names& names : namings) {
                Crash_State state{names, initial.contents};
                size_t next = 0;
                for (size_t i = 0; i < end; i++) {
                    const File_Operation& op = ops[i];
                    std::string& content = state.contents[op.inode];
                    if (op.kind == File_Operation::resize)
                        content.resize(size_t(op.length), '\0');
                    if (op.kind != File_Operation::write)
                        continue;
                    for (size_t from = 0; from < op.bytes.size();) {
                        const off_t at = op.offset + off_t(from);
                        const size_t size =
                            std::min(op.bytes.size() - from, size_t(pageSize - at % pageSize));
                        const bool lost = next < unflushed.size() &&
                                          unflushed[next].operation == i &&
                                          unflushed[next].from == from && !kept[next++];
                        if (!lost)
                            writeInto(content, at, op.bytes.data() + from, size);
                        from += size;
                    }
                }
                check(state);
            }
    }
}

struct Save_Case {
    const char* what;
    // Makes the files before the save; the name whose bytes are checked.
    std::function<void()> prepare;
    std::function<void()> save;
    // Reads the file as the program does before it uses it.
    std::function<void()> load;
    // A name that ends in XXXXXX stands for the one file with a unique name made from it.
    const char* checked;
};

const std::string noFile = "(no file)";

std::string records(int count, char seed) {
    std::string image(size_t(count) * episodeImageSize, '\0');
    for (size_t i = 0; i < image.size(); i++)
        image[i] = static_cast<char>((i / episodeImageSize + 1) * 31 + seed + (i % 7));
    return image;
}

void save(const char* name, const std::string& image) {
    Write_File_Safely(name, image.data(), image.size());
}

void readSeries(const char* name) {
    Vekt_Episode* first = nullptr;
    Vekt_Episode* last = nullptr;
    Finish_Interrupted_Save(name);
    Read_Series_File(name, &first, &last);
    Free_Episodes(first);
}

class CrashStates : public ScratchDirectory {
protected:
    // The bytes of the checked file, or noFile where a unique one has not been made.
    static std::string checkedImage(const std::string& checked) {
        const size_t length = checked.size();
        if (length < 6 || checked.compare(length - 6, 6, "XXXXXX") != 0)
            return contents(checked);
        std::string image = noFile;
        int found = 0;
        for (const std::string& name : entries())
            if (Is_Unique_Name(name, checked.substr(0, length - 6))) {
                image = contents(name);
                found++;
            }
        return found > 1 ? "(more than one file)" : image;
    }

    void SetUp() override {
        ScratchDirectory::SetUp();
        stateHome.emplace("XDG_STATE_HOME", directory + "/state");
        ASSERT_EQ(mkdir("keep", 0700), 0);
    }
    void TearDown() override {
        // The configuration's save and read set the current series.
        Reset_Catalogue_State();
        stateHome.reset();
        ScratchDirectory::TearDown();
    }

    // Rebuilds the state in the watched directories; files that were there before the save
    // keep their inodes (through a name in keep), as a journal names its file by inode.
    void build(const Crash_State& state, const std::map<ino_t, std::string>& kept) {
        for (const auto& name : RecordedFileCalls::namesNow())
            ASSERT_EQ(unlink(name.first.c_str()), 0) << name.first;
        std::map<ino_t, std::string> made;
        for (const auto& [name, inode] : state.names) {
            const auto earlier = made.find(inode);
            const auto old = kept.find(inode);
            if (earlier != made.end() || old != kept.end()) {
                ASSERT_EQ(link((earlier != made.end() ? earlier->second : old->second).c_str(),
                               name.c_str()),
                          0)
                    << name;
            }
            if (earlier != made.end())
                continue;
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
            ASSERT_GE(fd, 0) << name;
            if (old == kept.end()) {
                ASSERT_EQ(fchmod(fd, 0600), 0);
            }
            const auto content = state.contents.find(inode);
            if (content != state.contents.end()) {
                ASSERT_EQ(::write(fd, content->second.data(), content->second.size()),
                          ssize_t(content->second.size()));
            }
            ASSERT_EQ(close(fd), 0);
            made[inode] = name;
        }
    }

    void tryEveryCrashState(const Save_Case& test) {
        RecordedFileCalls::watch({directory, directory + "/state/vektaris"});
        test.prepare();
        const std::string oldImage = checkedImage(test.checked);
        Crash_State initial{RecordedFileCalls::namesNow(), {}};
        std::map<ino_t, std::string> kept;
        // A file with one name is replaced, not written in place: a journal never names it,
        // and a name in keep would make its save a write in place.
        for (const auto& [name, inode] : initial.names) {
            initial.contents[inode] = contents(name);
            struct stat st;
            ASSERT_EQ(stat(name.c_str(), &st), 0);
            const std::string keep = directory + "/keep/" + std::to_string(inode);
            if (st.st_nlink > 1 && kept.emplace(inode, keep).second) {
                ASSERT_EQ(link(name.c_str(), keep.c_str()), 0);
            }
        }
        {
            RecordedFileCalls recording;
            test.save();
        }
        const std::string newImage = checkedImage(test.checked);
        ASSERT_TRUE(newImage != oldImage) << test.what << ": the save changed nothing";
        const std::vector<File_Operation> ops = RecordedFileCalls::operations;
        size_t tried = 0, bad = 0;
        forEveryCrashState(initial, ops, [&](const Crash_State& state) {
            build(state, kept);
            test.load();
            tried++;
            const std::string now = checkedImage(test.checked);
            bool leftOver = false;
            for (const auto& name : RecordedFileCalls::namesNow())
                leftOver = leftOver || name.first.find("journal") != std::string::npos ||
                           name.first.find(".tmp.") != std::string::npos;
            if ((now != oldImage && now != newImage) || leftOver) {
                if (bad++ == 0)
                    ADD_FAILURE() << test.what << ": after " << tried << " states, "
                                  << (leftOver ? "a journal or temporary file is left"
                                               : "the file is neither image");
            }
        });
        std::cout << test.what << ": " << ops.size() << " calls recorded, " << tried
                  << " crash states tried, " << bad << " bad\n";
        EXPECT_EQ(bad, 0u) << test.what;
        for (const auto& name : RecordedFileCalls::namesNow())
            ASSERT_EQ(unlink(name.first.c_str()), 0);
        for (const auto& keep : kept)
            ASSERT_EQ(unlink(keep.second.c_str()), 0);
    }

    std::optional<EnvironmentOverride> stateHome;
};

TEST_F(CrashStates, EverySaveLeavesTheOldImageOrTheNewOne) {
    const auto linked = [](const std::string& image) {
        return [image] {
            writeFile("vektaris.dat", image);
            ASSERT_EQ(link("vektaris.dat", "shelf.dat"), 0);
        };
    };
    std::string oneChanged = records(20, 1);
    oneChanged[10 * episodeImageSize + 5] ^= 0x55;
    static Vekt_Episode list[5];
    for (int i = 0; i < 5; i++) {
        list[i] = Vekt_Episode{};
        list[i].episode_no = i + 1;
        list[i].next = i + 1 < 5 ? &list[i + 1] : nullptr;
    }
    const Save_Case cases[] = {
        {"rename save", [] { writeFile("vektaris.dat", records(12, 1)); },
         [] { save("vektaris.dat", records(20, 2)); }, [] { readSeries("vektaris.dat"); },
         "vektaris.dat"},
        {"write in place, longer", linked(records(12, 1)),
         [] { save("vektaris.dat", records(20, 2)); }, [] { readSeries("vektaris.dat"); },
         "vektaris.dat"},
        {"write in place, shorter", linked(records(20, 1)),
         [] { save("vektaris.dat", records(7, 2)); }, [] { readSeries("shelf.dat"); }, "shelf.dat"},
        {"write in place, one record changed", linked(records(20, 1)),
         [oneChanged] { save("vektaris.dat", oneChanged); }, [] { readSeries("vektaris.dat"); },
         "vektaris.dat"},
        {"write in place, journal in the state directory",
         [linked] {
             linked(records(20, 1))();
             // The name beside is taken, so the journal goes to the state directory.
             struct stat file;
             ASSERT_EQ(stat("vektaris.dat", &file), 0);
             ASSERT_EQ(mkdir(Journal_Name_Beside(file).c_str(), 0700), 0);
         },
         [] { save("vektaris.dat", records(9, 2)); }, [] { readSeries("vektaris.dat"); },
         "vektaris.dat"},
        {"side file",
         [] {
             writeFile("vektaris.dat", records(3, 1));
             writeFile("vektaris.dat.unsaved", records(3, 4));
         },
         [] {
             Side_File_Name written;
             Write_Side_File("vektaris.dat", list, written);
         },
         [] { readSeries("vektaris.dat.unsaved"); }, "vektaris.dat.unsaved"},
        {"unique side file",
         [] {
             writeFile("vektaris.dat", records(3, 1));
             // A side file with another name is no one's to add to.
             writeFile("vektaris.dat.unsaved", records(3, 4));
             ASSERT_EQ(link("vektaris.dat.unsaved", "other.unsaved"), 0);
         },
         [] {
             Side_File_Name written;
             Write_Side_File("vektaris.dat", list, written);
         },
         [] { readSeries("vektaris.dat.unsaved"); }, "vektaris.dat.unsaved.XXXXXX"},
        {"configuration, written in place",
         [] {
             writeFile(configurationFileName, "12 345");
             ASSERT_EQ(link(configurationFileName, "settings"), 0);
         },
         [] {
             Series_Selection = 3;
             current_episode = 4;
             Save_Configuration();
         },
         [] { Initialize(); }, configurationFileName},
    };
    for (const Save_Case& test : cases) {
        tryEveryCrashState(test);
        for (const std::string& name : entries())
            if (Is_Journal_Name_Beside(name))
                rmdir(name.c_str());
    }
}

} // namespace
