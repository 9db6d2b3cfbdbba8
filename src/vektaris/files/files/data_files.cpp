#include "files/data_files.h"

#include "files/configuration.h"
#include "files/file_state.h"
#include "files/rollback_journal.h"
#include "files/safe_file.h"
#include "files/series_file.h"
#include "records/series.h"

#include <string>

namespace {
namespace fs = std::filesystem;

// The file a name leads to, links followed as a save follows them, even to a file that does
// not exist yet, so that two names of one file meet.
fs::path resolved(const fs::path& name) {
    std::string target;
    if (!Follow_Links(name.c_str(), target))
        target = name;
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

// Two names of one file, or of one place for a file that is not there yet.
bool Same_Place(const fs::path& a, const fs::path& b) {
    struct stat sa, sb;
    return resolved(a) == resolved(b) ||
           (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && Same_File(sa, sb));
}

// A name beside file that the program makes for it: its temporary files and journals beside
// what it leads to, and for a series its side files and lock in the current directory.
bool Is_Kept_Beside(const fs::path& target, const std::string& file, bool series) {
    const fs::path where = resolved(target);
    const fs::path data = resolved(file);
    const std::string name = where.filename().string();
    if (where.parent_path() == data.parent_path() &&
        (Is_Unique_Name(name, Temporary_Prefix(data.string())) || Is_Journal_Name_Beside(name)))
        return true;
    if (!series)
        return false;
    const fs::path here = resolved(".");
    return Same_Place(target, file + ".unsaved") || Same_Place(target, "." + file + ".lock") ||
           (where.parent_path() == here && Is_Unique_Name(name, file + ".unsaved."));
}

} // namespace

bool Is_Data_File(const fs::path& target) {
    for (int series = 1; series <= seriesCount; series++)
        if (Same_Place(target, Series_Of(series)->file_name))
            return true;
    return Same_Place(target, configurationFileName);
}

bool Is_Working_File(const fs::path& target) {
    for (int series = 1; series <= seriesCount; series++) {
        const std::string file = Series_Of(series)->file_name;
        // A side file is written under a temporary name of its own first.
        if (Is_Kept_Beside(target, file, true) || Is_Kept_Beside(target, file + ".unsaved", false))
            return true;
    }
    return Is_Kept_Beside(target, configurationFileName, false);
}
