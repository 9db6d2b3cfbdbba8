/*
 * Prints a series' catalogue or imports episodes into it straight from the command line, without
 * dialogs. Printing reads the series into a list and streams it to standard output or a file.
 * Importing parses the whole CSV text first, then takes the series lock, reads the present
 * records, adds the new ones and writes the series file back, so a failure before the write leaves
 * the stored records without the import. Helpers report their own failures through say and answer
 * false, and the two entry points turn that into an exit code and free the list.
 */
#include "app/catalogue_transfer.h"

#include "app/csv_import.h"
#include "app/vektaris.h"
#include "files/data_files.h"
#include "files/output_file.h"
#include "files/rollback_journal.h"
#include "files/safe_file.h"
#include "files/series_file.h"
#include "files/series_lock.h"
#include "print/print_catalog_format.h"
#include "records/catalogue_names.h"
#include "records/episode_pool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Goes to standard error, so that messages never mix with a catalogue written to standard output.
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
    // Has to come before the read, so that the records are taken from the file as it stands after
    // an undone save.
    const Interrupted_Save interrupted = Finish_Interrupted_Save(series.file_name);
    const Read_Result result = Read_Series_File(series.file_name, &first, &last);
    // Kept at once, because the messages printed below may change errno before it is reported.
    const int error = errno;
    if (interrupted == Interrupted_Save::undone)
        say(std::string(series.file_name) + ": an interrupted save was undone");
    if (interrupted == Interrupted_Save::not_undone) {
        say(std::string(series.file_name) + ": an interrupted save could not be undone; " +
            notDone);
        // The list is given up even when the read itself succeeded: with the save not undone, its
        // records cannot be relied on.
        Free_Episodes(first);
        first = nullptr;
        return false;
    }
    switch (result) {
    case Read_Result::loaded: return true;
    case Read_Result::missing:
        // An import may start a new series: the list stays empty and the later write makes the
        // file. Printing passes false and stops here.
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
    // The flush is part of the result: output still in the stdio buffer can fail only when it is
    // written out, for example on a full disk.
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
    // Both name checks come before anything is opened for writing, so a refused name leaves the
    // existing file as it was.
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
    // The catalogue is pulled piece by piece through next, so it need not be held in memory as a
    // whole.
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
    // fread answers 0 both at the end of the file and on an error; only ferror tells them apart.
    // errno is kept before fclose can change it.
    const bool whole = !std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (!whole)
        say("cannot read " + quoted(name) + ": " + std::strerror(error));
    return whole;
}

// Inserted last row first, so that rows of equal numbers keep their order in the list.
bool addEpisodes(const std::vector<Vekt_Episode>& episodes, Vekt_Episode*& first) {
    // Add_Episode needs both ends of the list, but the caller holds only the first record. An
    // empty list gives null for both.
    Vekt_Episode* last = first;
    while (last && last->next)
        last = last->next;
    // With rows A and B both numbered 5, B goes in first and A is then placed before it, giving A,
    // B. They also land before a record numbered 5 that was already there.
    for (auto e = episodes.rbegin(); e != episodes.rend(); ++e) {
        Vekt_Episode* record = New_Episode();
        if (!record) {
            say("out of memory; nothing was imported");
            return false;
        }
        // Copies the data bytes only; placing the record in the list is left to Add_Episode.
        std::memcpy(record, &*e, episodeDataSize);
        TVektaris::Add_Episode(record, &first, &last);
    }
    return true;
}

} // namespace

int Print_Catalogue_Out(const Command_Line& line) {
    // The series number must already be known to be valid, since the entry is used without a test
    // for null.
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
    // True means that another copy has the series. The lock is taken before the records are read
    // and kept until after the write, so that a copy heeding it cannot save in between and have
    // its changes overwritten.
    if (Hold_Series_Lock(series->file_name)) {
        Release_Series_Lock();
        say(std::string("another copy of the program has ") + Series_Title(line.series) +
            " open; nothing was imported");
        return exitFailure;
    }
    Vekt_Episode* first = nullptr;
    // When memory runs out halfway, first holds some of the new rows; saved is then false, so that
    // partial list is freed below and never written.
    bool saved =
        readSeries(*series, true, first, "nothing was imported") && addEpisodes(episodes, first);
    if (saved) {
        const Save_Result result = Write_Series_File(series->file_name, first);
        // Put together right after the write, while errno still tells of it; the text is used only
        // when the result is not saved.
        const std::string why =
            std::string("cannot save ") + series->file_name + ": " + whyNotOpened(errno) + "; ";
        // An unconfirmed save also ends in exitFailure although the records are in the file, so
        // running the import again would add the rows a second time.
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
    return saved ? exitSuccess : exitFailure;
}
