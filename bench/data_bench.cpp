// The catalogue's own work on series files and titles, each time beside a yardstick that does
// the same work plainly under the same conditions, the two interleaved run by run. Prints one
// "name value" line per figure, for bench/run to put in its table.
//
//   data_bench write FILE COUNT        a series file of COUNT varied benchmark records
//   data_bench first-load FILE         one load in this fresh process: time, order, memory
//   data_bench first-read FILE         the yardstick: the file read into new memory
//   data_bench insertion FILE          the load beside one-at-a-time insertion, in order
//   data_bench reload DIR RUNS         the whole load command over a list of the same size,
//                                      beside a read into reused memory
//   data_bench save DIR RUNS           the save beside the same protocol written plainly
//   data_bench in-place DIR RUNS       a write in place with its journal beside the same
//                                      write with none, one record and every record changed
//   data_bench titles FILE RUNS        Set_Collection beside yardstick S
//   data_bench yardstick-load FILE     yardstick L in this fresh process
//   data_bench print-check FILE        whether yardstick P makes the program's bytes
//   data_bench on-request FILE         yardsticks R, S and P, one per line read from standard
//                                      input ("reload", "titles", "text", "csv"), each
//                                      answered with its milliseconds
#include "app/vektaris.h"
#include "files/print_catalog_format.h"
#include "files/rollback_journal.h"
#include "files/series_file.h"
#include "records/episode_pool.h"
#include "tv/collection.h"
#include "tv/platform/memory_terminal.h"
#include "tv/screen.h"
#include "yardsticks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

uint64_t mixed(uint64_t x) {
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

const char* const words[] = {"Star",     "Shadow", "Return", "Night",  "Harbor", "Signal",
                             "Long",     "Crew",   "Last",   "Empire", "Mirror", "Gate",
                             "Wayfarer", "Storm",  "Silent", "Outer",  "Reach",  "Winter",
                             "Dream",    "Iron",   "Glass",  "Far",    "Home",   "Voyage"};
constexpr size_t wordCount = sizeof words / sizeof *words;

// Words joined up to a length, from the bits of seed.
void phrase(char* field, size_t size, uint64_t seed, size_t longest) {
    std::string text;
    for (uint64_t bits = seed; text.size() < longest; bits = mixed(bits)) {
        const std::string word = words[bits % wordCount];
        if (text.size() + word.size() + 1 > longest)
            break;
        text += (text.empty() ? "" : " ") + word;
    }
    std::snprintf(field, size, "%s", text.c_str());
}

// Numbers in random order with many ties (about two records a number); titles of varied
// length, one in twenty shared with another record; every text of its own length. The tape
// counter holds the record's place in the file, so that the order of a load can be checked.
Vekt_Episode benchmarkRecord(uint32_t index, uint32_t count) {
    Vekt_Episode e{};
    const uint64_t r = mixed(index);
    e.episode_no = int32_t(1 + r % std::max<uint32_t>(count / 2, 1));
    const uint64_t titleSeed = r % 20 == 0 ? mixed(index / 2) : r;
    phrase(e.title, sizeof e.title, titleSeed, 12 + titleSeed % 39);
    std::snprintf(e.title + std::strlen(e.title), sizeof e.title - std::strlen(e.title), " %u",
                  unsigned(titleSeed % 100000));
    phrase(e.director, sizeof e.director, r >> 8, 8 + (r >> 8) % 20);
    phrase(e.writer, sizeof e.writer, r >> 16, 8 + (r >> 16) % 20);
    e.stars = uint16_t(r >> 24 & 0x1FF);
    std::snprintf(e.air_date, sizeof e.air_date, "19%02u-%02u-%02u", unsigned(60 + r % 40),
                  unsigned(1 + r % 12), unsigned(1 + r % 28));
    e.price = int32_t(r % 201);
    e.media_type = uint16_t(r >> 33 & 0xF);
    e.tape_counter = int32_t(index);
    e.speed = uint16_t(r >> 37 & 0x1F);
    std::string text;
    for (uint64_t bits = r; text.size() < 40 + r % 480; bits = mixed(bits))
        text += std::string(words[bits % wordCount]) + (bits % 9 == 0 ? ".\r\n" : " ");
    text.resize(std::min(text.size(), abstractCapacity));
    std::memcpy(e.Abstract, text.data(), text.size());
    e.Abstract_Size = uint16_t(text.size());
    return e;
}

bool writeSeries(const std::string& path, size_t count) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = true;
    unsigned char image[episodeImageSize];
    for (size_t i = 0; i < count && written; i++) {
        Encode_Episode(benchmarkRecord(uint32_t(i), uint32_t(count)), image);
        written = std::fwrite(image, sizeof image, 1, file) == 1;
    }
    return std::fclose(file) == 0 && written;
}

size_t recordsIn(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        std::abort();
    return size_t(st.st_size) / episodeImageSize;
}

void freeList(Vekt_Episode*& head, Vekt_Episode*& tail) {
    Free_Episodes(head);
    head = tail = nullptr;
}

double millisecondsOf(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The program's work and its yardstick, run by run in turns, the first of each pair taking
// turns too; each gives its median.
void interleaved(int runs, const std::string& program, const std::function<double()>& programRun,
                 const std::string& yardstick, const std::function<double()>& yardstickRun) {
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; i++) {
        if (i % 2 == 0) {
            ours.push_back(programRun());
            theirs.push_back(yardstickRun());
        } else {
            theirs.push_back(yardstickRun());
            ours.push_back(programRun());
        }
    }
    std::printf("%s %.4f\n%s %.4f\n", program.c_str(), median(ours), yardstick.c_str(),
                median(theirs));
}

void report(const std::string& name, double value) {
    std::printf("%s %.4f\n", name.c_str(), value);
}

// Bytes the allocator has handed out, from its heap and from blocks it maps on their own.
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// VmRSS or VmHWM of this process, in bytes.
double statusBytes(const char* name) {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double bytes = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, std::strlen(name)) == 0)
            bytes = std::atof(line + std::strlen(name) + 1) * 1024;
    if (status)
        std::fclose(status);
    return bytes;
}

// From now the peak resident size (VmHWM) counts from the resident size.
void resetPeak() {
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs || std::fputs("5", refs) < 0 || std::fclose(refs) != 0)
        std::abort();
}

// The places in the file of the records, in list order.
std::vector<int32_t> filePlaces(const Vekt_Episode* head) {
    std::vector<int32_t> places;
    for (const Vekt_Episode* p = head; p; p = p->next)
        places.push_back(p->tape_counter);
    return places;
}

// The rule of a load: ascending numbers, equal numbers in the reverse of their file order.
std::vector<int32_t> loadOrder(size_t count) {
    std::vector<int32_t> numbers, places;
    for (size_t i = 0; i < count; i++)
        numbers.push_back(benchmarkRecord(uint32_t(i), uint32_t(count)).episode_no);
    for (size_t i = count; i-- > 0;)
        places.push_back(int32_t(i));
    std::stable_sort(places.begin(), places.end(),
                     [&](int32_t a, int32_t b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
    return places;
}

constexpr size_t chunkSize = size_t(1) << 20;

// The file read in large reads into memory of its size.
void readInto(const std::string& path, unsigned char* data, size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    for (size_t at = 0; at < size;) {
        const ssize_t got = ::read(fd, data + at, std::min(chunkSize, size - at));
        if (got <= 0)
            std::abort();
        at += size_t(got);
    }
    ::close(fd);
}

void firstLoad(const std::string& path) {
    const size_t count = recordsIn(path);
    const double heapBefore = heapInUse();
    const double rssBefore = statusBytes("VmRSS:");
    report("load_ms", millisecondsOf([&] { Read_Series_File(path.c_str(), &strt, &lst); }));
    report("held_per_record", (heapInUse() - heapBefore) / double(count));
    report("resident_per_record", (statusBytes("VmRSS:") - rssBefore) / double(count));
    report("peak_per_record", (statusBytes("VmHWM:") - rssBefore) / double(count));
    report("order_ok", filePlaces(strt) == loadOrder(count) ? 1 : 0);
}

void firstRead(const std::string& path) {
    const size_t size = recordsIn(path) * episodeImageSize;
    report("read_ms", millisecondsOf([&] {
               std::unique_ptr<unsigned char[]> data(new unsigned char[size]);
               readInto(path, data.get(), size);
           }));
}

// The records of a file, each inserted with Add_Episode as it is read.
void insertOneByOne(const std::string& path, Vekt_Episode*& head, Vekt_Episode*& tail) {
    FILE* file = std::fopen(path.c_str(), "rb");
    unsigned char image[episodeImageSize];
    while (file && std::fread(image, sizeof image, 1, file) == 1) {
        Vekt_Episode* record = New_Episode();
        Decode_Episode(image, *record);
        TVektaris::Add_Episode(record, &head, &tail);
    }
    if (file)
        std::fclose(file);
}

void insertion(const std::string& path) {
    Vekt_Episode* head = nullptr;
    Vekt_Episode* tail = nullptr;
    report("insert_ms", millisecondsOf([&] { insertOneByOne(path, head, tail); }));
    Read_Series_File(path.c_str(), &strt, &lst);
    report("insert_order_ok", filePlaces(head) == filePlaces(strt) ? 1 : 0);
    freeList(head, tail);
    freeList(strt, lst);
}

// Load Current Series as the user meets it: a list as long as the file's is freed, the file
// read, the box that reports it shown and closed. Its yardstick reads the file into memory
// that was read into before.
void reload(const std::string& dir, int runs) {
    if (::chdir(dir.c_str()) != 0)
        std::abort();
    const std::string path = Series_Of(1)->file_name;
    const size_t size = recordsIn(path) * episodeImageSize;
    std::unique_ptr<unsigned char[]> reused(new unsigned char[size]);
    readInto(path, reused.get(), size);
    auto terminal = std::make_unique<TMemoryTerminal>();
    TMemoryTerminal& term = *terminal;
    TScreen::install(std::move(terminal));
    TVektaris app;
    term.key(kbEnter);
    app.load(1);
    bool shown = true;
    interleaved(
        runs, "reload_ms",
        [&] {
            term.key(kbEnter);
            const double ms = millisecondsOf([&] { app.load(1); });
            shown = shown && term.pending() == 0;
            return ms;
        },
        "reused_read_ms",
        [&] { return millisecondsOf([&] { readInto(path, reused.get(), size); }); });
    report("reload_ok", shown && strt ? 1 : 0);
    freeList(strt, lst);
}

// The save's protocol written plainly: a new file beside the old one, the bytes, fsync,
// rename over the old one, fsync of the directory.
void plainSave(const std::string& dir, const std::string& name,
               const std::vector<unsigned char>& bytes) {
    const std::string temporary = dir + "/" + name + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, &bytes[at], std::min(chunkSize, bytes.size() - at));
        if (put <= 0)
            std::abort();
        at += size_t(put);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temporary.c_str(), (dir + "/" + name).c_str()) != 0)
        std::abort();
    const int directory = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::fsync(directory) != 0 || ::close(directory) != 0)
        std::abort();
}

// What a save of the list writes.
std::vector<unsigned char> listImage(const Vekt_Episode* head) {
    std::vector<unsigned char> bytes;
    unsigned char image[episodeImageSize];
    for (const Vekt_Episode* p = head; p; p = p->next) {
        Encode_Episode(*p, image);
        bytes.insert(bytes.end(), image, image + sizeof image);
    }
    return bytes;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::vector<unsigned char> bytes(recordsIn(path) * episodeImageSize);
    readInto(path, bytes.data(), bytes.size());
    return bytes;
}

// Both replace a file of the same size in the same directory.
void save(const std::string& dir, int runs) {
    const std::string source = dir + "/" + Series_Of(1)->file_name;
    const std::string saved = dir + "/saved.dat";
    if (Read_Series_File(source.c_str(), &strt, &lst) != Read_Result::loaded)
        std::abort();
    const std::vector<unsigned char> bytes = listImage(strt);
    bool ok = Write_Series_File(saved.c_str(), strt) == Save_Result::saved;
    plainSave(dir, "plain.dat", bytes);
    interleaved(
        runs, "save_ms",
        [&] {
            return millisecondsOf(
                [&] { ok = Write_Series_File(saved.c_str(), strt) == Save_Result::saved && ok; });
        },
        "plain_save_ms",
        [&] { return millisecondsOf([&] { plainSave(dir, "plain.dat", bytes); }); });
    report("save_ok", ok && fileBytes(saved) == bytes ? 1 : 0);
    freeList(strt, lst);
    ::unlink(saved.c_str());
    ::unlink((dir + "/plain.dat").c_str());
}

// Bench runs choose the journal's place through the environment and a name taken beside.
class Journal_Places {
public:
    explicit Journal_Places(const std::string& blocker) : blocker(blocker) {
        for (const char* name : variables) {
            const char* value = std::getenv(name);
            saved.push_back(value ? value : "");
            had.push_back(value != nullptr);
        }
    }
    // No place takes a journal: the old pages are held in memory, as before there was one.
    void none() {
        for (const char* name : variables)
            ::unsetenv(name);
        if (::mkdir(blocker.c_str(), 0700) != 0)
            std::abort();
    }
    void restore() {
        ::rmdir(blocker.c_str());
        for (size_t i = 0; i < saved.size(); i++)
            if (had[i])
                ::setenv(variables[i], saved[i].c_str(), 1);
    }

private:
    static constexpr const char* variables[] = {"XDG_STATE_HOME", "HOME", "XDG_RUNTIME_DIR"};
    const std::string blocker;
    std::vector<std::string> saved;
    std::vector<bool> had;
};

// A hard-linked file of the list written in place, with one record changed and with every
// record changed, each beside the same write with no place for a journal; and how far the
// peak memory grows while every record is written with the journal.
void inPlace(const std::string& dir, int runs) {
    const std::string source = dir + "/" + Series_Of(1)->file_name;
    const std::string target = dir + "/linked.dat", second = dir + "/linked-too.dat";
    if (Read_Series_File(source.c_str(), &strt, &lst) != Read_Result::loaded ||
        Write_Series_File(target.c_str(), strt) != Save_Result::saved ||
        ::link(target.c_str(), second.c_str()) != 0)
        std::abort();
    struct stat file;
    if (::stat(target.c_str(), &file) != 0)
        std::abort();
    Journal_Places places(dir + "/" + Journal_Name_Beside(file));
    Vekt_Episode* middle = strt;
    for (size_t i = recordsIn(source) / 2; i > 0 && middle->next; i--)
        middle = middle->next;
    bool ok = true;
    const auto written = [&](bool journal) {
        if (!journal)
            places.none();
        const double ms = millisecondsOf(
            [&] { ok = Write_Series_File(target.c_str(), strt) == Save_Result::saved && ok; });
        places.restore();
        return ms;
    };
    const auto changeOne = [&] { middle->speed ^= 1; };
    const auto changeAll = [&] {
        for (Vekt_Episode* p = strt; p; p = p->next)
            p->speed ^= 1;
    };
    // First, while no write has left memory that the allocator keeps; the resident size now
    // becomes the peak, so that the peak after is this write's.
    resetPeak();
    const double residentBefore = statusBytes("VmRSS");
    changeAll();
    written(true);
    report("in_place_peak_growth_bytes", statusBytes("VmHWM") - residentBefore);
    interleaved(
        runs, "in_place_one_ms",
        [&] {
            changeOne();
            return written(true);
        },
        "in_place_one_plain_ms",
        [&] {
            changeOne();
            return written(false);
        });
    interleaved(
        std::min(runs, 3), "in_place_all_ms",
        [&] {
            changeAll();
            return written(true);
        },
        "in_place_all_plain_ms",
        [&] {
            changeAll();
            return written(false);
        });
    report("in_place_ok", ok && fileBytes(second) == listImage(strt) ? 1 : 0);
    freeList(strt, lst);
    ::unlink(target.c_str());
    ::unlink(second.c_str());
}

void deleteTitles() {
    delete Episode_List.Episodes.collection;
    Episode_List.Episodes.collection = nullptr;
}

void titles(const std::string& path, int runs) {
    if (Read_Series_File(path.c_str(), &strt, &lst) != Read_Result::loaded)
        std::abort();
    size_t different = 0;
    interleaved(
        runs, "titles_ms",
        [] {
            const double ms = millisecondsOf([] { TVektaris::Set_Collection(strt); });
            deleteTitles();
            return ms;
        },
        "plain_titles_ms", [&] { return Plain_Sort_Titles(strt, different); });
    TVektaris::Set_Collection(strt);
    report("titles_ok", Episode_List.Episodes.collection->getCount() == ccIndex(different) ? 1 : 0);
    report("titles_different", double(different) / double(std::max<size_t>(recordsIn(path), 1)));
    deleteTitles();
    freeList(strt, lst);
}

void yardstickLoad(const std::string& path) {
    Plain_Series series;
    report("plain_load_ms", series.read(path));
    report("plain_order_ok", filePlaces(series.head()) == loadOrder(recordsIn(path)) ? 1 : 0);
}

// What yardstick P writes, read back from a file of its own.
std::string plainCatalogue(const Vekt_Episode* list, bool csv) {
    FILE* file = std::tmpfile();
    if (!file)
        std::abort();
    Plain_Print(list, csv, fileno(file));
    std::string text;
    std::rewind(file);
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, got);
    std::fclose(file);
    return text;
}

void printCheck(const std::string& path) {
    if (Read_Series_File(path.c_str(), &strt, &lst) != Read_Result::loaded)
        std::abort();
    report("print_same_text",
           plainCatalogue(strt, false) == Format_Catalog(strt, 1, plainTextFormat, byEpisodeNumber)
               ? 1
               : 0);
    report("print_same_csv",
           plainCatalogue(strt, true) == Format_Catalog(strt, 1, csvFormat, byEpisodeNumber) ? 1
                                                                                             : 0);
    freeList(strt, lst);
}

// The yardsticks that a figure of the running program is set beside, each run on request in
// this process, whose memory was read into before.
void onRequest(const std::string& path) {
    Plain_Series series;
    series.read(path);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::printf("ready\n");
    std::fflush(stdout);
    size_t different = 0;
    for (std::string line; std::getline(std::cin, line);) {
        double ms = -1;
        if (line == "reload")
            ms = series.read(path);
        else if (line == "titles")
            ms = Plain_Sort_Titles(series.head(), different);
        else if (line == "text" || line == "csv")
            ms = Plain_Print(series.head(), line == "csv", nowhere);
        std::printf("%.4f\n", ms);
        std::fflush(stdout);
    }
    ::close(nowhere);
}

int usage() {
    std::fprintf(stderr, "usage: data_bench write FILE COUNT | first-load FILE | first-read FILE"
                         " | insertion FILE | reload DIR RUNS | save DIR RUNS | in-place DIR RUNS"
                         " | titles FILE RUNS"
                         " | yardstick-load FILE | print-check FILE | on-request FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const std::string where = argc > 2 ? argv[2] : "";
    if (command == "write" && argc == 4)
        return writeSeries(where, std::strtoul(argv[3], nullptr, 10)) ? 0 : 1;
    if (argc == 3 && command == "first-load")
        firstLoad(where);
    else if (argc == 3 && command == "first-read")
        firstRead(where);
    else if (argc == 3 && command == "insertion")
        insertion(where);
    else if (argc == 3 && command == "yardstick-load")
        yardstickLoad(where);
    else if (argc == 3 && command == "print-check")
        printCheck(where);
    else if (argc == 3 && command == "on-request")
        onRequest(where);
    else if (argc == 4 && command == "reload")
        reload(where, std::max(1, std::atoi(argv[3])));
    else if (argc == 4 && command == "save")
        save(where, std::max(1, std::atoi(argv[3])));
    else if (argc == 4 && command == "in-place")
        inPlace(where, std::max(1, std::atoi(argv[3])));
    else if (argc == 4 && command == "titles")
        titles(where, std::max(1, std::atoi(argv[3])));
    else
        return usage();
    return 0;
}
