// The CSV import: random text read as a table. What it accepts is within the dialog's limits,
// and its own export reads back into the same records.
#include "files/csv_import.h"
#include "files/print_catalog_format.h"
#include "records/episode_limits.h"
#include "records/series.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}

bool within(int32_t value, const Number_Limits& limits) {
    return value >= limits.lowest && value <= limits.highest;
}

// The search stops at size, so a field with no terminator fails the check and is not read past its
// end.
bool ends(const char* field, size_t size) { return std::memchr(field, '\0', size) != nullptr; }

// Sorting makes the comparison ignore record order while duplicates still count; bytes past
// episodeDataSize are left out.
std::vector<std::string> imagesOf(const std::vector<Vekt_Episode>& episodes) {
    std::vector<std::string> images;
    for (const Vekt_Episode& e : episodes)
        images.emplace_back(reinterpret_cast<const char*>(&e), episodeDataSize);
    std::sort(images.begin(), images.end());
    return images;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the series, from 1 to seriesCount: with five series, 7 gives 7 % 5 + 1
    // = 3. The rest is the table, which may be empty.
    const int series = data[0] % seriesCount + 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<Vekt_Episode> episodes;
    Csv_Problem problem;
    if (!Read_Episodes_Csv(text, series, episodes, problem)) {
        // A refused table must leave no records behind and must give a line, counted from 1, and a
        // reason.
        check(episodes.empty() && problem.line >= 1 && !problem.why.empty());
        return 0;
    }
    for (const Vekt_Episode& e : episodes) {
        check(within(e.episode_no, episodeNoLimits) && within(e.price, priceLimits) &&
              within(e.tape_counter, counterLimits));
        check(ends(e.title, sizeof e.title) && ends(e.director, sizeof e.director) &&
              ends(e.writer, sizeof e.writer) && ends(e.air_date, sizeof e.air_date));
        check(e.Abstract_Size <= sizeof e.Abstract);
        // Each set must fit its bits: nine for stars (below 512), four for media_type, five for
        // speed.
        check(e.stars < (1u << 9) && e.media_type < (1u << 4) && e.speed < (1u << 5));
    }
    // The links point into this copy's own elements, so it must not grow or be reallocated before
    // the export is done.
    std::vector<Vekt_Episode> linked = episodes;
    for (size_t i = 0; i < linked.size(); i++)
        linked[i].next = i + 1 < linked.size() ? &linked[i + 1] : nullptr;
    std::vector<Vekt_Episode> again;
    // An empty table is exported too, as a null list, and must still be accepted.
    check(Read_Episodes_Csv(
        Format_Catalog(linked.empty() ? nullptr : &linked[0], series, csvFormat, byEpisodeNumber),
        series, again, problem));
    check(imagesOf(again) == imagesOf(episodes));
    return 0;
}
