#include "print_catalog.h"

#include "catalogue_state.h"
#include "configuration.h"
#include "msgbox.h"
#include "output_file.h"
#include "print_catalog_boxes.h"
#include "print_catalog_dialog.h"
#include "print_catalog_format.h"
#include "printer_pipe.h"
#include "run_dialog.h"
#include "safe_file.h"
#include "series_file.h"
#include "series_number.h"
#include "tv/cp437.h"
#include "tv/screen.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The series file's name without its ".dat".
std::string Catalog_Stem(const Series_File& series) {
    const std::string name = series.file_name;
    return name.substr(0, name.rfind('.'));
}

std::string trimmed(const std::string& name) {
    const size_t start = name.find_first_not_of(' ');
    return start == std::string::npos ? ""
                                      : name.substr(start, name.find_last_not_of(' ') + 1 - start);
}

// A regular file there would be lost; a device or a FIFO takes the catalogue in.
bool Is_Existing_File(const fs::path& target) {
    struct stat st;
    return stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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

// A series file or the configuration file, under any name.
bool Is_Data_File(const fs::path& target) {
    for (int series = 1; series <= seriesCount; series++)
        if (Same_File(target, Series_File_Of(series)->file_name))
            return true;
    return Same_File(target, configurationFileName);
}

// name is prefix followed by six letters or digits, as mkstemp makes them.
bool Is_Unique_Name(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); i++)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A name beside file that the program makes for it: its temporary files beside what it leads
// to, and for a series its side files and lock in the current directory.
bool Is_Kept_Beside(const fs::path& target, const std::string& file, bool series) {
    const fs::path where = resolved(target);
    const fs::path data = resolved(file);
    const std::string name = where.filename().string();
    if (where.parent_path() == data.parent_path() &&
        Is_Unique_Name(name, "." + data.filename().string() + ".tmp."))
        return true;
    if (!series)
        return false;
    const fs::path here = resolved(".");
    return Same_File(target, file + ".unsaved") || Same_File(target, "." + file + ".lock") ||
           (where.parent_path() == here && Is_Unique_Name(name, file + ".unsaved."));
}

// A temporary, side or lock file of the program's, which a catalogue must not take the place
// of, whatever the user answers.
bool Is_Working_File(const fs::path& target) {
    for (int series = 1; series <= seriesCount; series++)
        if (Is_Kept_Beside(target, Series_File_Of(series)->file_name, true))
            return true;
    return Is_Kept_Beside(target, configurationFileName, false);
}

bool Stop_Asked() { return TScreen::terminal() && TScreen::terminal()->stopRequest(); }

void Print_To(const std::string& typed, Catalog_Format format, Catalog_Order order) {
    const std::string file = trimmed(typed);
    if (file.empty()) {
        Run_Dialog(Error_Dialog("No file name given!"));
        return;
    }
    // The name as the boxes show it: whole, or shortened in the middle.
    const std::string name = Shortened_Name(file, messageColumns);
    // The name is typed in code page 437; the file system wants UTF-8.
    const fs::path target = cp437ToUtf8(file);
    if (Is_Data_File(target)) {
        Run_Dialog(Error_Dialog("Can't print over a series or configuration file!"));
        return;
    }
    if (Is_Working_File(target)) {
        Run_Dialog(Error_Dialog("Can't print over a file the program keeps!"));
        return;
    }
    if (Is_Existing_File(target) && !Replace_Confirmed(file))
        return;
    const std::string text = Format_Catalog(strt, Series_Selection, format, order);
    // A stop signal ends a wait on a device or FIFO, so that the series is still saved.
    if (Write_Output_File(target.c_str(), text.data(), text.size(), Stop_Asked))
        Run_Dialog(Msg_Dialog(("Catalog printed to\n" + name).c_str()));
    else
        Run_Dialog(Error_Dialog(("Can't print catalog to\n" + name).c_str()));
}

// The printer takes the plain-text pages whatever the format chosen for files.
void Print_On_Printer(const std::string& command, Catalog_Order order) {
    const std::string text = Format_Catalog(strt, Series_Selection, plainTextFormat, order);
    // A stop signal ends a command that hangs, so that the series is still saved.
    const Printer_Job job = Send_To_Printer(command, text, Stop_Asked);
    const std::string name = Command_Name(command);
    if (job.sent) {
        Run_Dialog(Msg_Dialog(("Catalog sent to the printer\nthrough " + name).c_str()));
        return;
    }
    std::vector<std::string> lines{"Can't print catalog on the printer:", Shown_Text(job.failure)};
    if (!job.error_line.empty())
        lines.push_back(Shown_Text(job.error_line));
    Show_Error_Lines(lines);
}
} // namespace

void Print_Catalog() {
    const Series_File* series = Series_File_Of(Series_Selection);
    if (series == nullptr)
        return;
    const std::string stem = Catalog_Stem(*series);
    const std::string printer = Printer_Command();
    const std::string printerName = Command_Name(printer);
    Print_Options options{};
    const std::string name = Catalog_File_Name(stem, plainTextFormat);
    std::strncpy(options.file_name, name.c_str(), sizeof options.file_name - 1);
    if (Run_Dialog(Print_Dialog(stem, printer.empty() ? nullptr : printerName.c_str()), &options,
                   &options) == cmCancel)
        return;
    if (options.destination == toPrinter)
        Print_On_Printer(printer, Catalog_Order(options.order));
    else
        Print_To(options.file_name, Catalog_Format(options.format), Catalog_Order(options.order));
}
