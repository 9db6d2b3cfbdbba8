// The yardsticks, plain and fast: no checks beyond what the job needs, no layers.
#include "yardsticks.h"

#include "records/catalogue_names.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr size_t recordsPerRead = 1024;

// Fills size bytes from fd unless the file ends first; the bytes read.
size_t readFully(int fd, unsigned char* into, size_t size) {
    size_t got = 0;
    // One read may return fewer bytes than asked, so the loop goes on until size is met. A failed
    // read ends it just as the end of the file does, and the caller sees only a shorter count.
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    return got;
}

// Two stable passes of 16 bits over the high half of each key.
void radixSortByHighHalf(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare) {
    // Each pass scatters keys into spare and then swaps the two vectors, so spare needs the same
    // length and the result is in keys after either pass.
    spare.resize(keys.size());
    for (int shift = 32; shift < 64; shift += 16) {
        // Static, since 65537 counters are a lot for a stack. They keep their values between
        // passes and calls, so each pass clears them first.
        static size_t counts[65537];
        std::memset(counts, 0, sizeof counts);
        // Counting each digit one slot higher makes the running sum leave in counts[d] the number
        // of keys with a digit below d, which is the first place for digit d. With digits 0, 0 and
        // 2, counts[2] becomes 2.
        for (uint64_t k : keys)
            counts[(k >> shift & 0xFFFF) + 1]++;
        for (size_t i = 1; i < 65537; i++)
            counts[i] += counts[i - 1];
        // Walking the keys in order and moving each place on by one keeps equal digits in their
        // earlier order. The second pass needs that to preserve what the first one sorted.
        for (uint64_t k : keys)
            spare[counts[k >> shift & 0xFFFF]++] = k;
        keys.swap(spare);
    }
}

} // namespace

// Loads the file into one array owned by this object and links the records by episode number. A
// later call overwrites that array or replaces it with a larger one, so a list taken from head()
// earlier no longer holds.
double Plain_Series::read(const std::string& path) {
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        std::abort();
    // The division drops an incomplete record at the end of the file.
    const size_t count = size_t(st.st_size) / episodeImageSize;
    // The array only grows, so a repeated read of a file no larger than before goes into memory
    // already in hand.
    if (count > capacity) {
        records.reset(new Vekt_Episode[count]);
        capacity = count;
    }
    staging.resize(recordsPerRead * episodeImageSize);
    size_t n = 0;
    for (size_t got; n < count; n += got) {
        got = readFully(fd, staging.data(), staging.size()) / episodeImageSize;
        if (got == 0)
            break;
        // An image is episodeImageSize bytes apart from the next, but only its first
        // episodeDataSize bytes are copied over the record. The next pointers are set in the
        // linking pass below.
        for (size_t i = 0; i < got; i++)
            std::memcpy(&records[n + i], &staging[i * episodeImageSize], episodeDataSize);
    }
    ::close(fd);
    // The last record read first, so that the stable sort leaves equal numbers in reverse.
    keys.resize(n);
    // The high half is the episode number with its sign bit flipped, so that unsigned order
    // matches signed order: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000. The low half is the
    // record's index. Numbers 5, 3, 5 at places 0, 1, 2 are entered as 2, 1, 0 and come out as 1,
    // 2, 0.
    for (size_t i = 0; i < n; i++)
        keys[i] = uint64_t(uint32_t(records[n - 1 - i].episode_no) ^ 0x80000000u) << 32 |
                  uint64_t(n - 1 - i);
    radixSortByHighHalf(keys, sorted);
    Vekt_Episode* before = nullptr;
    first = nullptr;
    // The sort ignored the low half, which now leads back to the record. The records stay where
    // they were read and only their links follow the sorted order.
    for (uint64_t k : keys) {
        Vekt_Episode* record = &records[k & 0xFFFFFFFF];
        if (before)
            before->next = record;
        else
            first = record;
        before = record;
    }
    if (before)
        before->next = nullptr;
    return millisecondsSince(start);
}

namespace {

constexpr size_t titleSize = sizeof Vekt_Episode::title;

// Reading past the field gives zero, so a title that fills its field with no terminator ends like
// any other.
int byteAt(const char* title, size_t depth) {
    return depth < titleSize ? static_cast<unsigned char>(title[depth]) : 0;
}

// Below this many titles, insertion sort beats another pass.
constexpr size_t fewTitles = 32;
constexpr size_t keySize = sizeof(uint64_t);

// A title and eight of its bytes from some depth on, big-endian so that integer order is
// byte order, zero after the title's end.
struct Keyed {
    uint64_t key;
    const char* title;
};

uint64_t keyAt(const char* title, size_t depth) {
    uint64_t key = 0;
    for (size_t i = 0; i < keySize; i++) {
        const int c = byteAt(title, depth + i);
        key = key << 8 | uint64_t(c);
        // Stops at the terminator, so bytes left behind it in the field don't affect the order.
        // For "AB" the key is 0x414200 after three steps, and the shift by 40 makes it
        // 0x4142000000000000.
        if (c == 0) {
            key <<= 8 * (keySize - 1 - i);
            break;
        }
    }
    return key;
}

// The titles' order from depth on, for titles whose keys hold their bytes from depth.
bool before(const Keyed& x, const Keyed& y, size_t depth) {
    if (x.key != y.key)
        return x.key < y.key;
    // With equal keys, a zero lowest byte means both titles ended within these eight bytes, so
    // they are equal. The same holds when the field has no bytes after them.
    if ((x.key & 0xFF) == 0 || depth + keySize >= titleSize)
        return false;
    return std::strncmp(x.title + depth + keySize, y.title + depth + keySize,
                        titleSize - depth - keySize) < 0;
}

void insertionSort(Keyed* a, size_t n, size_t depth) {
    for (size_t i = 1; i < n; i++) {
        const Keyed t = a[i];
        size_t j = i;
        for (; j > 0 && before(t, a[j - 1], depth); j--)
            a[j] = a[j - 1];
        a[j] = t;
    }
}

// An MSD radix sort a byte at a time over keys that hold eight bytes of each title, so that
// a title is read once for every eight bytes sorted on; the titles move through a second
// array. shift is the key's byte being sorted on.
void msdRadixSort(Keyed* a, Keyed* spare, size_t n, size_t depth, int shift) {
    // This also ends the recursion for small buckets. The insertion sort compares whole keys,
    // which is right at any shift because the bytes above it are already equal within a bucket.
    if (n < fewTitles) {
        insertionSort(a, n, depth);
        return;
    }
    size_t counts[256] = {};
    for (size_t i = 0; i < n; i++)
        counts[a[i].key >> shift & 0xFF]++;
    size_t starts[256];
    size_t at = 0;
    for (int b = 0; b < 256; b++) {
        starts[b] = at;
        at += counts[b];
    }
    for (size_t i = 0; i < n; i++)
        spare[starts[a[i].key >> shift & 0xFF]++] = a[i];
    // Copying back leaves spare free, so each bucket below can use it again from its start.
    std::memcpy(a, spare, n * sizeof *a);
    // The titles that end here are all alike.
    for (size_t b = 1, start = counts[0]; b < 256; start += counts[b++]) {
        if (counts[b] < 2)
            continue;
        Keyed* bucket = a + start;
        // Goes on to the next lower byte of the key. Once the lowest is done, the keys are
        // refilled with the next eight title bytes and sorting starts again at the top byte, shift
        // 56. When the field has no further bytes, the bucket's titles are equal and nothing is
        // left to do.
        if (shift > 0) {
            msdRadixSort(bucket, spare, counts[b], depth, shift - 8);
        } else if (depth + keySize < titleSize) {
            for (size_t i = 0; i < counts[b]; i++)
                bucket[i].key = keyAt(bucket[i].title, depth + keySize);
            msdRadixSort(bucket, spare, counts[b], depth + keySize, 56);
        }
    }
}

} // namespace

double Plain_Sort_Titles(const Vekt_Episode* strt, size_t& different) {
    const auto start = Clock::now();
    std::vector<Keyed> titles;
    for (const Vekt_Episode* p = strt; p; p = p->next)
        titles.push_back({keyAt(p->title, 0), p->title});
    std::vector<Keyed> spare(titles.size());
    msdRadixSort(titles.data(), spare.data(), titles.size(), 0, 56);
    different = 0;
    // Equal titles are neighbours after the sort, so a title counts when it is the first or
    // differs from the one before: "A", "A", "B" gives 2.
    for (size_t i = 0; i < titles.size(); i++)
        different += i == 0 || std::strncmp(titles[i - 1].title, titles[i].title, titleSize) != 0;
    return millisecondsSince(start);
}

namespace {

constexpr size_t bufferSize = 64 * 1024;
constexpr int valueWidth = 65;
constexpr int bodyLines = 63;

struct Printer {
    int fd;
    char buffer[bufferSize];
    size_t used = 0;
    int page = 0, lines = 0;
    // The block being laid out: its lines, each up to 80 columns.
    char block[700][96];
    int blockLines = 0;

    // Called between blocks or records, it leaves at least half the buffer free for the next one.
    // The functions that append to the buffer don't check for room themselves and depend on this.
    void flushIfFull() {
        if (used > bufferSize / 2)
            flush();
    }
    void flush() {
        // A write may take only part of the bytes, so the rest is offered again.
        for (size_t at = 0; at < used;) {
            const ssize_t n = ::write(fd, buffer + at, used - at);
            if (n <= 0)
                std::abort();
            at += size_t(n);
        }
        used = 0;
    }
    void put(const char* text, size_t size) {
        std::memcpy(buffer + used, text, size);
        used += size;
    }
    void newPage() {
        // The form feed stands between pages, so the first page has none before it.
        if (page > 0)
            buffer[used++] = '\f';
        page++;
        char number[16];
        // The heading is padded to put the page number at the right edge of 80 columns. "Page 12"
        // is 7 wide, so the heading gets 73 columns and at most 72 characters.
        const int width = std::snprintf(number, sizeof number, "Page %d", page);
        used += size_t(std::snprintf(buffer + used, bufferSize - used, "%-*.*s%s\n%s\n\n",
                                     80 - width, 80 - width - 1, "The Original Series", number,
                                     "================================================"
                                     "================================"));
        // Counts body lines only; the heading lines just written are not included.
        lines = 0;
    }
    void putLine(const char* line) {
        size_t size = std::strlen(line);
        while (size > 0 && line[size - 1] == ' ')
            size--;
        put(line, size);
        buffer[used++] = '\n';
        lines++;
    }
    void putBlock() {
        // A block moves to a new page if it and its separating blank line don't fit the rest of
        // this one. After 50 lines, a block of 12 stays (50 + 12 + 1 = 63) and one of 13 moves. A
        // block longer than a page gains nothing by moving, so it starts here and is split in the
        // loop below.
        if (page == 0 || lines == bodyLines ||
            (lines > 0 && lines + blockLines + 1 > bodyLines && blockLines <= bodyLines))
            newPage();
        else if (lines > 0)
            putLine("");
        for (int i = 0; i < blockLines; i++) {
            if (lines == bodyLines)
                newPage();
            putLine(block[i]);
        }
        blockLines = 0;
        flushIfFull();
    }
    // A value under its label, each paragraph wrapped at the last blank that fits.
    void field(const char* label, const char* value, size_t size) {
        bool first = true;
        for (size_t start = 0;;) {
            size_t stop = start;
            while (stop < size && value[stop] != '\r' && value[stop] != '\n')
                stop++;
            size_t p = start;
            // The body runs at least once, so an empty value still prints its label and an empty
            // paragraph still gives a line.
            do {
                size_t end = p + valueWidth;
                if (end >= stop) {
                    end = stop;
                } else {
                    // The search starts one past the last column, since a blank there lets a full
                    // 65 characters stand. A word with no blank before the limit is cut at 65;
                    // taking a blank at p itself would print nothing and make no progress.
                    size_t blank = end;
                    while (blank > p && value[blank] != ' ')
                        blank--;
                    if (blank > p)
                        end = blank;
                }
                std::snprintf(block[blockLines++], sizeof block[0], "  %-13s%.*s",
                              first ? label : "", int(end - p), value + p);
                first = false;
                p = end;
                while (p < stop && value[p] == ' ')
                    p++;
            } while (p < stop);
            if (stop == size)
                break;
            // A carriage return with a line feed counts as one break. A value that ends in a break
            // gives one more, empty line.
            start = value[stop] == '\r' && stop + 1 < size && value[stop + 1] == '\n' ? stop + 2
                                                                                      : stop + 1;
        }
    }
};

// The names of the set bits, or none.
void namesOf(char* out, size_t size, unsigned bits, const char* const* names, int count,
             const char* separator, const char* none) {
    size_t used = 0;
    out[0] = '\0';
    // Bit i selects names[i], so bits 0 and 2 give the first and third names with the separator
    // between. Bits from count upwards are ignored.
    for (int i = 0; i < count; i++)
        if (bits & (1u << i))
            used += size_t(
                std::snprintf(out + used, size - used, "%s%s", used ? separator : "", names[i]));
    if (used == 0)
        std::snprintf(out, size, "%s", none);
}

size_t lengthOf(const char* field, size_t size) { return strnlen(field, size); }

void textEpisode(Printer& out, const Vekt_Episode& e) {
    char value[600];
    std::snprintf(out.block[out.blockLines++], sizeof out.block[0], "Episode %d: %.*s",
                  e.episode_no, int(lengthOf(e.title, sizeof e.title)), e.title);
    out.field("Director:", e.director, lengthOf(e.director, sizeof e.director));
    out.field("Writer:", e.writer, lengthOf(e.writer, sizeof e.writer));
    out.field("Air date:", e.air_date, lengthOf(e.air_date, sizeof e.air_date));
    // The snprintf in the last argument fills value before field is entered, and field copies the
    // text into the block, so value can be used again for the next line.
    out.field("Price:", value, size_t(std::snprintf(value, sizeof value, "$%d", e.price)));
    namesOf(value, sizeof value, e.media_type, videoFormatNames, videoFormatCount, ", ", "none");
    out.field("Formats:", value, std::strlen(value));
    namesOf(value, sizeof value, e.speed, speedNames, speedCount, ", ", "none");
    out.field("Speeds:", value, std::strlen(value));
    out.field("Counter:", value, size_t(std::snprintf(value, sizeof value, "%d", e.tape_counter)));
    namesOf(value, sizeof value, e.stars, seriesTable[0].characters, characterCount, ", ", "none");
    out.field("Characters:", value, std::strlen(value));
    out.field("Abstract:", e.Abstract, e.Abstract_Size);
    out.putBlock();
}

// A CSV cell, quoted when it holds a comma, a quote or a line break.
void csvCell(Printer& out, const char* text, size_t size, bool last) {
    const bool quoted = std::find_if(text, text + size, [](char c) {
                            return c == ',' || c == '"' || c == '\r' || c == '\n';
                        }) != text + size;
    if (quoted)
        out.buffer[out.used++] = '"';
    // Line breaks as they are.
    for (size_t i = 0; i < size; i++) {
        // A quote inside the text is doubled, and its presence also made the cell quoted: a "b"
        // becomes "a ""b""".
        if (text[i] == '"')
            out.buffer[out.used++] = '"';
        out.buffer[out.used++] = text[i];
    }
    if (quoted)
        out.buffer[out.used++] = '"';
    out.put(last ? "\r\n" : ",", last ? 2 : 1);
}

void csvEpisode(Printer& out, const Vekt_Episode& e) {
    char value[600];
    out.used +=
        size_t(std::snprintf(out.buffer + out.used, bufferSize - out.used, "%d,", e.episode_no));
    csvCell(out, e.title, lengthOf(e.title, sizeof e.title), false);
    csvCell(out, e.director, lengthOf(e.director, sizeof e.director), false);
    csvCell(out, e.writer, lengthOf(e.writer, sizeof e.writer), false);
    csvCell(out, e.air_date, lengthOf(e.air_date, sizeof e.air_date), false);
    out.used += size_t(std::snprintf(out.buffer + out.used, bufferSize - out.used, "%d,", e.price));
    // Names are joined with a semicolon, so the separator alone doesn't cause the cell to be
    // quoted. With no bit set the cell is empty.
    namesOf(value, sizeof value, e.media_type, videoFormatNames, videoFormatCount, "; ", "");
    csvCell(out, value, std::strlen(value), false);
    namesOf(value, sizeof value, e.speed, speedNames, speedCount, "; ", "");
    csvCell(out, value, std::strlen(value), false);
    out.used +=
        size_t(std::snprintf(out.buffer + out.used, bufferSize - out.used, "%d,", e.tape_counter));
    namesOf(value, sizeof value, e.stars, seriesTable[0].characters, characterCount, "; ", "");
    csvCell(out, value, std::strlen(value), false);
    csvCell(out, e.Abstract, e.Abstract_Size, true);
    out.flushIfFull();
}

} // namespace

double Plain_Print(const Vekt_Episode* strt, bool csv, int fd) {
    const auto start = Clock::now();
    // Allocated on the heap because the output buffer and the block's lines together exceed 100
    // KB.
    std::unique_ptr<Printer> out(new Printer{fd, {}, 0, 0, 0, {}, 0});
    unsigned long count = 0;
    long long total = 0;
    static const char header[] = "Episode No,Title,Director,Writer,Air Date,Price,Video Formats,"
                                 "Speeds,Tape Counter,Major Characters,Abstract\r\n";
    if (csv)
        out->put(header, sizeof header - 1);
    for (const Vekt_Episode* p = strt; p; p = p->next) {
        count++;
        total += p->price;
        if (csv)
            csvEpisode(*out, *p);
        else
            textEpisode(*out, *p);
    }
    // The total is a block of its own, so an empty list still gives one page, with "0 episodes,
    // total price $0". As CSV, an empty list gives the header alone.
    if (!csv) {
        std::snprintf(out->block[out->blockLines++], sizeof out->block[0],
                      "%lu episode%s, total price $%lld", count, count == 1 ? "" : "s", total);
        out->putBlock();
    }
    // Up to half a buffer can still be waiting here, and its write belongs to the measured time.
    out->flush();
    return millisecondsSince(start);
}
