#include "data_files.h"

#include "configuration.h"
#include "safe_file.h"
#include "series_file.h"
#include "series_number.h"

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

bool Same_File(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return resolved(a) == resolved(b) || fs::equivalent(a, b, ec);
}

} // namespace

bool Is_Data_File(const fs::path& target) {
    for (int series = 1; series <= seriesCount; series++)
        if (Same_File(target, Series_File_Of(series)->file_name))
            return true;
    return Same_File(target, configurationFileName);
}
