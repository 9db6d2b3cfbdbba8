#include "app/catalogue_transfer.h"

#include "app/vektaris.h"
#include "files/csv_import.h"
#include "files/data_files.h"
#include "files/output_file.h"
#include "files/print_catalog_format.h"
#include "files/rollback_journal.h"
#include "files/safe_file.h"
#include "files/series_file.h"
#include "files/series_lock.h"
#include "records/catalogue_names.h"
#include "records/catalogue_totals.h"
#include "records/episode_pool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

void say(const std::string& message) { std::fprintf(stderr, "vektaris: %s\n", message.c_str()); }

std::string quoted(const std::string& name) { return "'" + Shown_Argument(name) + "'"; }

// Why a file could not be opened, read or saved, as the file calls leave errno.
std::string whyNotOpened(int error) {
    return error == EINVAL ? "it is not a regular file" : std::strerror(error);
}

// The series' records, read as the program loads them; false, with the reason said, when
// the file is not there (unless that may be), cannot be opened or was not read whole.
bool readSeries(const Series_Entry& series, bool missingIsEmpty, Vekt_Episode*& first,
                const char* notDone) {
    Vekt_Episode* last = nullptr;
    first = nullptr;
    const Interrupted_Save interrupted = Finish_Interrupted_Save(series.file_name);
    const Read_Result result = Read_Series_File(series.file_name, &first, &last);
    const int error = errno;
    if (interrupted == Interrupted_Save::undone)
        say(std::string(series.file_name) + ": an interrupted save was undone");
    if (interrupted == Interrupted_Save::not_undone) {
        say(std::string(series.file_name) + ": an interrupted save could not be undone; " +
            notDone);
        Free_Episodes(first);
        first = nullptr;
        return false;
    }
    switch (result) {
    case Read_Result::loaded: return true;
    case Read_Result::missing:
        if (missingIsEmpty)
            return true;
        say(std::string("there is no series file ") + series.file_name + " here; " + notDone);
        return false;
    case Read_Result::not_opened:
        say(std::string("cannot read ") + series.file_name + ": " + whyNotOpened(error) + "; " +
            notDone);
        return false;
    case Read_Result::incomplete:
        say(std::string(series.file_name) + " could not be read whole; " + notDone);
        break;
    }
    Free_Episodes(first);
    first = nullptr;
    return false;
}

// Written as it is made, so that nothing the size of the catalogue is held.
bool writeToStandardOutput(const Vekt_Episode* first, int series, Catalog_Format format,
                           Catalog_Order order) {
    const bool written = Write_Catalog(first, series, format, order,
                                       [](const char* data, size_t size) {
                                           return std::fwrite(data, 1, size, stdout) == size;
                                       }) &&
                         std::fflush(stdout) == 0;
    if (!written)
        say(std::string("cannot write the catalogue: ") + std::strerror(errno));
    return written;
}

bool writeToFile(const std::string& name, const Vekt_Episode* first, int series,
                 Catalog_Format format, Catalog_Order order) {
    if (Is_Data_File(name)) {
        say(quoted(name) + " is a series or configuration file; the catalogue is not " +
            "written over it");
        return false;
    }
    if (Is_Working_File(name)) {
        say(quoted(name) + " is a temporary, side or lock file of the program's; the catalogue " +
            "is not written over it");
        return false;
    }
    Catalog_Stream catalog(first, series, format, order);
    if (!catalog.ready()) {
        say("out of memory; nothing was printed");
        return false;
    }
    if (!Write_Output_File(
            name.c_str(),
            [&](const void*& piece, size_t& size) { return catalog.next(piece, size); }, nullptr)) {
        say("cannot write the catalogue to " + quoted(name) + ": " + whyNotOpened(errno));
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& name, std::string& text) {
    FILE* file = Open_Regular_File(name.c_str());
    if (!file) {
        say("cannot read " + quoted(name) + ": " + whyNotOpened(errno));
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool whole = !std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (!whole)
        say("cannot read " + quoted(name) + ": " + std::strerror(error));
    return whole;
}

// Inserted last row first, so that rows of equal numbers keep their order in the list.
bool addEpisodes(const std::vector<const Vekt_Episode*>& episodes, Vekt_Episode*& first) {
    Vekt_Episode* last = first;
    while (last && last->next)
        last = last->next;
    for (auto e = episodes.rbegin(); e != episodes.rend(); ++e) {
        Vekt_Episode* record = New_Episode();
        if (!record) {
            say("out of memory; nothing was imported");
            return false;
        }
        std::memcpy(record, *e, episodeDataSize);
        TVektaris::Add_Episode(record, &first, &last);
    }
    return true;
}

// The bytes of a text field that mean something: up to its NUL.
size_t textSize(const char* field, size_t size) { return strnlen(field, size); }

bool sameText(const char* a, const char* b, size_t size) { return std::strncmp(a, b, size) == 0; }

// Two records that hold the same episode: every field alike, the bytes after a text's NUL
// or after the abstract's length left out, as they mean nothing.
bool sameEpisode(const Vekt_Episode& a, const Vekt_Episode& b) {
    const size_t abstract = std::min<size_t>(a.Abstract_Size, abstractCapacity);
    return a.episode_no == b.episode_no && sameText(a.title, b.title, sizeof a.title) &&
           sameText(a.director, b.director, sizeof a.director) &&
           sameText(a.writer, b.writer, sizeof a.writer) && a.stars == b.stars &&
           sameText(a.air_date, b.air_date, sizeof a.air_date) && a.price == b.price &&
           a.media_type == b.media_type && a.tape_counter == b.tape_counter && a.speed == b.speed &&
           a.Abstract_Size == b.Abstract_Size && std::memcmp(a.Abstract, b.Abstract, abstract) == 0;
}

// FNV-1a over what sameEpisode compares, so that alike records hash alike.
uint64_t hashOf(const Vekt_Episode& e) {
    uint64_t hash = 0xCBF29CE484222325u;
    const auto mix = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; i++)
            hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001B3u;
        // Where one field ends and the next begins.
        hash = (hash ^ 0xFF) * 0x100000001B3u;
    };
    const int32_t number = e.episode_no;
    const uint16_t size = e.Abstract_Size;
    mix(&number, sizeof number);
    mix(e.title, textSize(e.title, sizeof e.title));
    mix(e.director, textSize(e.director, sizeof e.director));
    mix(e.writer, textSize(e.writer, sizeof e.writer));
    mix(e.air_date, textSize(e.air_date, sizeof e.air_date));
    mix(&size, sizeof size);
    mix(e.Abstract, std::min<size_t>(size, abstractCapacity));
    return hash;
}

// The rows that no record of the list holds already. Each record stands for one row, so
// that a table with a row twice keeps both where the list has the episode once.
std::vector<const Vekt_Episode*> newRows(const std::vector<Vekt_Episode>& rows,
                                         const Vekt_Episode* first) {
    std::unordered_multimap<uint64_t, size_t> waiting;
    for (size_t i = 0; i < rows.size(); i++)
        waiting.emplace(hashOf(rows[i]), i);
    std::vector<bool> there(rows.size(), false);
    for (const Vekt_Episode* p = first; p && !waiting.empty(); p = p->next) {
        const auto alike = waiting.equal_range(hashOf(*p));
        for (auto row = alike.first; row != alike.second; ++row) {
            if (sameEpisode(rows[row->second], *p)) {
                there[row->second] = true;
                waiting.erase(row);
                break;
            }
        }
    }
    std::vector<const Vekt_Episode*> added;
    for (size_t i = 0; i < rows.size(); i++)
        if (!there[i])
            added.push_back(&rows[i]);
    return added;
}

std::string episodesText(size_t count) {
    return std::to_string(count) + (count == 1 ? " episode" : " episodes");
}

// What an import did, on standard output; a failure to write it undoes nothing.
void tell(const std::string& summary) {
    if (std::printf("vektaris: %s\n", summary.c_str()) < 0 || std::fflush(stdout) != 0)
        say(std::string("cannot write: ") + std::strerror(errno));
}

// The rows that the list lacks, to be added to it, and what to say of them.
bool addToList(int series, const std::vector<Vekt_Episode>& rows, Vekt_Episode*& first,
               std::vector<const Vekt_Episode*>& added, std::string& summary) {
    added = newRows(rows, first);
    summary = episodesText(added.size()) + " added to " + Series_Title(series) + ", " +
              std::to_string(rows.size() - added.size()) + " already there";
    return true;
}

// The list given up for all the rows, and what to say of it. The list is kept first, as Exit
// keeps a list it cannot save; false, with the reason said, when it cannot be.
bool replaceList(const Series_Entry& entry, int series, const std::vector<Vekt_Episode>& rows,
                 Vekt_Episode*& first, std::vector<const Vekt_Episode*>& added,
                 std::string& summary) {
    const size_t before = Total_Catalogue(first).count;
    Side_File_Name aside{};
    if (before > 0 && !Write_Side_File(entry.file_name, first, aside)) {
        say(std::string("cannot keep the episodes of ") + entry.file_name +
            " in a side file; nothing was imported");
        return false;
    }
    Free_Episodes(first);
    first = nullptr;
    for (const Vekt_Episode& row : rows)
        added.push_back(&row);
    summary = std::string(Series_Title(series)) + " now holds the " + episodesText(added.size()) +
              " of the table";
    if (before > 0)
        summary +=
            "; the " + episodesText(before) + " it held are kept in " + Shown_Argument(aside.text);
    return true;
}

} // namespace

int Print_Catalogue_Out(const Command_Line& line) {
    const Series_Entry* series = Series_Of(line.series);
    Vekt_Episode* first = nullptr;
    if (!readSeries(*series, false, first, "nothing was printed"))
        return exitFailure;
    const Catalog_Format format = line.csv ? csvFormat : plainTextFormat;
    const Catalog_Order order = line.by_title ? byTitle : byEpisodeNumber;
    const bool written = line.file.empty() || line.file == "-"
                             ? writeToStandardOutput(first, line.series, format, order)
                             : writeToFile(line.file, first, line.series, format, order);
    Free_Episodes(first);
    return written ? exitSuccess : exitFailure;
}

int Import_Catalogue(const Command_Line& line) {
    const Series_Entry* series = Series_Of(line.series);
    std::string text;
    if (!readWholeFile(line.file, text))
        return exitFailure;
    std::vector<Vekt_Episode> episodes;
    Csv_Problem problem;
    if (!Read_Episodes_Csv(text, line.series, episodes, problem)) {
        say(Shown_Argument(line.file) + ":" + std::to_string(problem.line) + ": " +
            (problem.field.empty() ? "" : problem.field + ": ") + problem.why);
        return exitFailure;
    }
    if (Hold_Series_Lock(series->file_name)) {
        Release_Series_Lock();
        say(std::string("another copy of the program has ") + Series_Title(line.series) +
            " open; nothing was imported");
        return exitFailure;
    }
    Vekt_Episode* first = nullptr;
    if (!readSeries(*series, true, first, "nothing was imported")) {
        Release_Series_Lock();
        return exitFailure;
    }
    std::vector<const Vekt_Episode*> added;
    std::string summary;
    bool saved = line.replace ? replaceList(*series, line.series, episodes, first, added, summary)
                              : addToList(line.series, episodes, first, added, summary);
    // Nothing new, nothing written.
    const bool write = saved && (line.replace || !added.empty());
    saved = saved && addEpisodes(added, first);
    if (write && saved) {
        const Save_Result result = Write_Series_File(series->file_name, first);
        const std::string why =
            std::string("cannot save ") + series->file_name + ": " + whyNotOpened(errno) + "; ";
        saved = result == Save_Result::saved;
        if (result == Save_Result::damaged)
            say(why + "it may be damaged, and nothing was imported");
        else if (result == Save_Result::unconfirmed)
            say(why + "the records are in it, but the disk did not confirm them");
        else if (!saved)
            say(why + "nothing was imported");
    }
    Free_Episodes(first);
    Release_Series_Lock();
    if (saved)
        tell(summary);
    return saved ? exitSuccess : exitFailure;
}
