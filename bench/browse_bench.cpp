// Browse Episodes' find at a large series, each typed character beside a yardstick that
// folds the case of the same fields of every record and searches them with memmem; and what
// Browse holds a record. Prints one "name value" line per figure, for bench/run.
//
//   browse_bench FILE RUNS TEXT     TEXT typed into the find one character at a time
//   browse_bench on-request FILE    the yardstick on the texts read from standard input, one
//                                   a line, each answered with its milliseconds and the
//                                   number of records it found
#include "files/series_file.h"
#include "records/catalogue_names.h"
#include "records/catalogue_state.h"
#include "records/episode_browse.h"
#include "records/episode_pool.h"
#include "records/series.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The yardstick, in the manner of C: every record's fields folded into one buffer, each word
// looked for with memmem.
unsigned char plainFold[256];

void makePlainFold() {
    for (int c = 0; c < 256; c++)
        plainFold[c] = (unsigned char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const unsigned char pairs[] = {0x80, 0x87, 0x9A, 0x81, 0x90, 0x82, 0x8E, 0x84,
                                   0x8F, 0x86, 0x92, 0x91, 0x99, 0x94, 0xA5, 0xA4};
    for (size_t i = 0; i < sizeof pairs; i += 2)
        plainFold[pairs[i]] = pairs[i + 1];
}

char* plainText(char* at, const char* s, size_t limit) {
    for (size_t i = 0; i < limit && s[i]; i++)
        *at++ = (char)plainFold[(unsigned char)s[i]];
    *at++ = '\n';
    return at;
}

char* plainNumber(char* at, long value) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%ld", value);
    std::memcpy(at, digits, size_t(n));
    at[n] = '\n';
    return at + n + 1;
}

size_t plainFind(const Vekt_Episode* list, const char* const* characters,
                 const std::vector<std::string>& words) {
    static const char* const marks[] = {"VHS-O", "VHS-C", "LD", "DVD"};
    size_t found = 0;
    char text[2048];
    for (const Vekt_Episode* e = list; e; e = e->next) {
        char* at = plainNumber(text, e->episode_no);
        at = plainText(at, e->title, sizeof e->title);
        at = plainText(at, e->director, sizeof e->director);
        at = plainText(at, e->writer, sizeof e->writer);
        for (int i = 0; i < characterCount; i++)
            if (e->stars & (1u << i))
                at = plainText(at, characters[i], 64);
        at = plainText(at, e->air_date, sizeof e->air_date);
        *at++ = '$';
        at = plainNumber(at, e->price);
        for (int i = 0; i < videoFormatCount; i++)
            if (e->media_type & (1u << i)) {
                at = plainText(at, marks[i], 8);
                at = plainText(at, videoFormatNames[i], 32);
            }
        for (int i = 0; i < speedCount; i++)
            if (e->speed & (1u << i))
                at = plainText(at, speedNames[i], 8);
        at = plainText(at, e->Abstract, std::min<size_t>(e->Abstract_Size, sizeof e->Abstract));
        bool all = true;
        for (size_t w = 0; w < words.size() && all; w++)
            all = memmem(text, size_t(at - text), words[w].data(), words[w].size()) != nullptr;
        found += all;
    }
    return found;
}

std::vector<std::string> plainWords(const std::string& typed) {
    std::vector<std::string> words;
    std::string word;
    for (char c : typed + " ") {
        if (c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += (char)plainFold[(unsigned char)c];
        }
    }
    return words;
}

} // namespace

namespace {

// For the figures of the running program: the yardstick on a list loaded as the program
// loads it, in a process that stays.
int onRequest(const char* path) {
    if (Read_Series_File(path, &strt, &lst) != Read_Result::loaded)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\n")] = 0;
        const auto start = std::chrono::steady_clock::now();
        const size_t found = plainFind(strt, Character_List(1), plainWords(line));
        std::printf("%.4f %zu\n", msSince(start), found);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    makePlainFold();
    if (argc == 3 && std::strcmp(argv[1], "on-request") == 0)
        return onRequest(argv[2]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: browse_bench FILE RUNS TEXT | on-request FILE\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[2]));
    const std::string typed = argv[3];
    if (Read_Series_File(argv[1], &strt, &lst) != Read_Result::loaded)
        return 1;
    const char* const* characters = Character_List(1);
    bool same = true;
    std::vector<std::vector<double>> ours(typed.size()), theirs(typed.size());
    size_t held = 0;
    for (int run = 0; run < runs; run++) {
        Episode_Browse rows(strt, Live_Episodes(), 1);
        for (size_t i = 0; i < typed.size(); i++) {
            const std::string text = typed.substr(0, i + 1);
            size_t plain = 0;
            const auto ourRun = [&] {
                const auto start = std::chrono::steady_clock::now();
                rows.find(text.c_str());
                ours[i].push_back(msSince(start));
            };
            const auto theirRun = [&] {
                const auto start = std::chrono::steady_clock::now();
                plain = plainFind(strt, characters, plainWords(text));
                theirs[i].push_back(msSince(start));
            };
            if (run % 2 == 0) {
                ourRun();
                theirRun();
            } else {
                theirRun();
                ourRun();
            }
            same = same && plain == rows.rows();
        }
        // The most it holds: every record in another order, and a find.
        rows.setOrder(Browse_Order::title);
        held = std::max(held, rows.heldBytes());
    }
    for (size_t i = 0; i < typed.size(); i++)
        std::printf("find_ms_%zu %.4f\nplain_find_ms_%zu %.4f\n", i + 1, median(ours[i]), i + 1,
                    median(theirs[i]));
    std::printf("find_same %d\nbrowse_held_per_record %.4f\n", same ? 1 : 0,
                double(held) / double(std::max<size_t>(Live_Episodes(), 1)));
    return 0;
}
