// Load, save and the chooser's titles at up to 100,000 records, with the machine's own limits
// (a plain read, a plain write and sync) measured beside them. Prints one "name value" line
// per figure, for bench/run to put in its table.
//
//   data_bench write FILE COUNT   writes a series file of COUNT benchmark records
//   data_bench load FILE          one load of FILE in this fresh process, and a second one
//   data_bench run DIR RUNS       the rest, in DIR; each time is the median of RUNS runs
#include "command_flows.h"
#include "series_file.h"
#include "support/headless.h"
#include "tv/collection.h"
#include "tv/desktop.h"
#include "tv/window.h"
#include "vektaris.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t sizes[] = {1000, 10000, 100000};
// One at a time, insertion takes time in the square of the count: only the smaller sizes.
constexpr size_t largestInsertedOneByOne = 10000;

// Episode numbers repeat (1 to 1000, as the dialog allows), so the order of equal numbers is
// put to the test; titles are unique and unrelated to the numbers; the tape counter holds the
// record's place in the file, to check the order after a load.
Vekt_Episode benchmarkRecord(uint32_t index) {
    Vekt_Episode e{};
    const uint32_t mixed = index * 2654435761u;
    e.episode_no = int32_t(1 + (mixed >> 7) % 1000);
    std::snprintf(e.title, sizeof e.title, "Episode %010u", mixed);
    std::snprintf(e.director, sizeof e.director, "Director %u", index % 97);
    std::snprintf(e.writer, sizeof e.writer, "Writer %u", index % 89);
    e.stars = uint16_t(index % 5);
    std::snprintf(e.air_date, sizeof e.air_date, "19%02u-%02u-%02u", 60 + index % 40,
                  1 + index % 12, 1 + index % 28);
    e.price = int32_t(index % 5000);
    e.media_type = uint16_t(index % 3);
    e.tape_counter = int32_t(index);
    e.speed = uint16_t(index % 3);
    const std::string abstract = "A crew far from home meets what it did not expect. ";
    std::string text;
    while (text.size() + abstract.size() < 300)
        text += abstract;
    std::memcpy(e.Abstract, text.data(), text.size());
    e.Abstract_Size = uint16_t(text.size());
    return e;
}

std::vector<unsigned char> seriesImage(size_t count) {
    std::vector<unsigned char> image(count * episodeImageSize);
    for (size_t i = 0; i < count; i++)
        Encode_Episode(benchmarkRecord(uint32_t(i)), &image[i * episodeImageSize]);
    return image;
}

bool writeSeries(const std::string& path, size_t count) {
    const std::vector<unsigned char> image = seriesImage(count);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    return std::fclose(file) == 0 && written;
}

void freeList(Vekt_Episode*& head, Vekt_Episode*& tail) {
    while (head) {
        Vekt_Episode* next = head->next;
        delete head;
        head = next;
    }
    tail = nullptr;
}

double millisecondsOf(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median time of body; prepare and clean up run around each run, untimed.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body,
                const std::function<void()>& cleanUp) {
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        prepare();
        times.push_back(millisecondsOf(body));
        cleanUp();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void nothing() {}

void report(const std::string& name, double value) {
    std::printf("%s %.4f\n", name.c_str(), value);
}

// The places in the file of the records, in list order.
std::vector<int32_t> filePlaces(const Vekt_Episode* head) {
    std::vector<int32_t> places;
    for (const Vekt_Episode* p = head; p; p = p->next)
        places.push_back(p->tape_counter);
    return places;
}

// What inserting the records one at a time gives: ascending numbers, equal numbers in the
// reverse of their file order.
std::vector<int32_t> insertionOrder(size_t count) {
    std::vector<int32_t> numbers, places;
    for (size_t i = 0; i < count; i++)
        numbers.push_back(benchmarkRecord(uint32_t(i)).episode_no);
    for (size_t i = count; i-- > 0;)
        places.push_back(int32_t(i));
    std::stable_sort(places.begin(), places.end(),
                     [&](int32_t a, int32_t b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
    return places;
}

// The records of a file, each inserted with Add_Episode as it is read.
void insertOneByOne(const std::vector<unsigned char>& image, Vekt_Episode*& head,
                    Vekt_Episode*& tail) {
    for (size_t at = 0; at + episodeImageSize <= image.size(); at += episodeImageSize) {
        Vekt_Episode* record = New_Episode();
        Decode_Episode(&image[at], *record);
        TVektaris::Add_Episode(record, &head, &tail);
    }
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    unsigned char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

constexpr size_t chunkSize = size_t(1) << 20;

// The machine's limit for a load: the file read into memory of its own size, in large reads.
void plainRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        std::abort();
    const size_t size = size_t(st.st_size);
    std::unique_ptr<unsigned char[]> data(new unsigned char[size]);
    for (size_t at = 0; at < size;) {
        const ssize_t got = ::read(fd, data.get() + at, std::min(chunkSize, size - at));
        if (got <= 0)
            std::abort();
        at += size_t(got);
    }
    ::close(fd);
}

// The machine's limit for a save: the file emptied, the bytes written and flushed to disk.
void plainWriteAndSync(const std::string& path, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, &bytes[at], std::min(chunkSize, bytes.size() - at));
        if (put <= 0)
            std::abort();
        at += size_t(put);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        std::abort();
}

// A load as the program's start meets it, in a fresh process: the records' memory is new, as
// is the buffer of the plain read beside it. Then the same file loaded again, as the load
// command does, in memory the first load gave back.
void measureLoad(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        std::abort();
    const size_t count = size_t(st.st_size) / episodeImageSize;
    report("read_ms", millisecondsOf([&] { plainRead(path); }));
    report("load_ms", millisecondsOf([&] { Read_Series_File(path.c_str(), &strt, &lst); }));
    report("order_ok", filePlaces(strt) == insertionOrder(count) ? 1 : 0);
    freeList(strt, lst);
    report("reload_ms", millisecondsOf([&] { Read_Series_File(path.c_str(), &strt, &lst); }));
    freeList(strt, lst);
}

// Insertion one record at a time, for its time and its order beside the load's.
void measureInsertion(const std::string& dir, size_t count, int runs) {
    const std::string tag = std::to_string(count);
    const std::string path = dir + "/series-" + tag + ".dat";
    if (!writeSeries(path, count) ||
        Read_Series_File(path.c_str(), &strt, &lst) != Read_Result::loaded)
        std::abort();
    const std::vector<unsigned char> image = fileBytes(path);
    Vekt_Episode* head = nullptr;
    Vekt_Episode* tail = nullptr;
    report("insert_ms_" + tag, medianMs(
                                   runs, nothing, [&] { insertOneByOne(image, head, tail); },
                                   [&] { freeList(head, tail); }));
    insertOneByOne(image, head, tail);
    report("insert_order_ok_" + tag, filePlaces(head) == filePlaces(strt) ? 1 : 0);
    freeList(head, tail);
    freeList(strt, lst);
    ::unlink(path.c_str());
}

// Both replace a file of the same size, as a save of a series does.
void measureSave(const std::string& dir, size_t count, int runs) {
    const std::string tag = std::to_string(count);
    const std::string saved = dir + "/saved-" + tag + ".dat";
    const std::string plain = dir + "/plain-" + tag + ".dat";
    if (!writeSeries(saved, count) ||
        Read_Series_File(saved.c_str(), &strt, &lst) != Read_Result::loaded)
        std::abort();
    report("bytes_" + tag, double(count * episodeImageSize));
    Write_Series_File(saved.c_str(), strt);
    report("save_ms_" + tag,
           medianMs(
               runs, nothing, [&] { Write_Series_File(saved.c_str(), strt); }, nothing));
    const std::vector<unsigned char> bytes = fileBytes(saved);
    report("save_ok_" + tag, bytes.size() == count * episodeImageSize ? 1 : 0);
    plainWriteAndSync(plain, bytes);
    report("write_ms_" + tag,
           medianMs(
               runs, nothing, [&] { plainWriteAndSync(plain, bytes); }, nothing));
    freeList(strt, lst);
    ::unlink(saved.c_str());
    ::unlink(plain.c_str());
}

// The whole load command on a headless application: the file read, the list built and the
// box that reports it shown and closed.
void measureLoadCommand(const std::string& dir, size_t count, int runs) {
    const std::string tag = std::to_string(count);
    const std::string path = dir + "/" + Series_File_Of(1)->file_name;
    if (!writeSeries(path, count) || ::chdir(dir.c_str()) != 0)
        std::abort();
    HeadlessApp<TVektaris> app;
    bool allShown = true;
    report("load_command_ms_" + tag,
           medianMs(
               runs, [&] { app.term->key(kbEnter); }, [&] { app.app->load(1); },
               [&] {
                   allShown = allShown && app.term->pending() == 0;
                   freeList(strt, lst);
               }));
    report("load_command_ok_" + tag, allShown ? 1 : 0);
    ::unlink(path.c_str());
}

void deleteTitles() {
    delete Episode_List.Episodes.collection;
    Episode_List.Episodes.collection = nullptr;
}

// The list of a series file of count benchmark records, as a load builds it.
void loadList(const std::string& dir, size_t count) {
    const std::string path = dir + "/list.dat";
    if (!writeSeries(path, count) ||
        Read_Series_File(path.c_str(), &strt, &lst) != Read_Result::loaded)
        std::abort();
    ::unlink(path.c_str());
}

// Keeps the compiler from dropping work whose result nothing reads.
const char* volatile sink;

// The machine's limit for the chooser's titles: pointers to them sorted as strcmp orders them.
void sortTitles() {
    std::vector<const char*> titles;
    for (const Vekt_Episode* p = strt; p; p = p->next)
        titles.push_back(p->title);
    std::sort(titles.begin(), titles.end(),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    sink = titles.front();
}

void measureTitles(const std::string& dir, size_t count, int runs) {
    const std::string tag = std::to_string(count);
    loadList(dir, count);
    report("titles_ms_" + tag,
           medianMs(
               runs, nothing, [] { TVektaris::Set_Collection(strt); }, deleteTitles));
    report("sort_ms_" + tag, medianMs(runs, nothing, sortTitles, nothing));
    TVektaris::Set_Collection(strt);
    report("titles_count_" + tag, Episode_List.Episodes.collection->getCount());
    deleteTitles();
    freeList(strt, lst);
}

// The chooser opened on every title: its data set and the screen painted once.
void measureChooser(const std::string& dir, size_t count, int runs) {
    const std::string tag = std::to_string(count);
    loadList(dir, count);
    HeadlessApp<TVektaris> app;
    TVektaris::Set_Collection(strt);
    Episode_List.Episodes.focused = 0;
    TDialog* chooser = nullptr;
    report("chooser_ms_" + tag, medianMs(
                                    runs, [&] { chooser = app.app->Change_Current_Episode(); },
                                    [&] {
                                        chooser->setData(&Episode_List);
                                        TProgram::deskTop->insert(chooser);
                                        app.repaint();
                                    },
                                    [&] { TObject::destroy(chooser); }));
    // How far Ctrl-PgDn takes the focus in the whole command: the last title it reaches.
    deleteTitles();
    app.term->key(kbCtrlPgDn);
    app.term->key(kbEnter);
    Set_Current_Flow(*app.app);
    report("chooser_reach_" + tag, double(Episode_List.Episodes.focused) + 1);
    freeList(strt, lst);
}

int usage() {
    std::fprintf(stderr, "usage: data_bench write FILE COUNT | load FILE | run DIR RUNS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 4)
        return writeSeries(argv[2], std::strtoul(argv[3], nullptr, 10)) ? 0 : 1;
    if (command == "load" && argc == 3) {
        measureLoad(argv[2]);
        return 0;
    }
    if (command != "run" || argc != 4)
        return usage();
    const std::string dir = argv[2];
    const int runs = std::max(1, std::atoi(argv[3]));
    for (size_t count : sizes) {
        if (count <= largestInsertedOneByOne)
            measureInsertion(dir, count, runs);
        measureSave(dir, count, runs);
    }
    measureLoadCommand(dir, sizes[2], runs);
    measureTitles(dir, 10000, runs);
    measureTitles(dir, 100000, runs);
    measureChooser(dir, 100000, runs);
    return 0;
}
