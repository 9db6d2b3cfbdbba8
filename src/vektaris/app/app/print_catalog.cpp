#include "app/vektaris.h"

#include "files/data_files.h"
#include "files/output_file.h"
#include "files/print_catalog_format.h"
#include "files/printer_pipe.h"
#include "files/safe_file.h"
#include "files/series_file.h"
#include "records/catalogue_names.h"
#include "records/catalogue_state.h"
#include "records/series.h"
#include "records/trimmed.h"
#include "tv/cp437.h"
#include "tv/screen.h"
#include "ui/msgbox.h"
#include "ui/print_catalog_boxes.h"
#include "ui/print_catalog_dialog.h"
#include "ui/run_dialog.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The series file's name without its ".dat".
std::string Catalog_Stem(const Series_Entry& series) {
    const std::string name = series.file_name;
    return name.substr(0, name.rfind('.'));
}

// A regular file there would be lost; a device or a FIFO takes the catalogue in.
bool Is_Existing_File(const fs::path& target) {
    struct stat st;
    return stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    Catalog_Stream catalog(strt, Series_Selection, format, order);
    // A stop signal ends a wait on a device or FIFO, so that the series is still saved.
    if (catalog.ready() &&
        Write_Output_File(
            target.c_str(),
            [&](const void*& piece, size_t& size) { return catalog.next(piece, size); },
            Stop_Asked))
        Run_Dialog(Msg_Dialog(("Catalog printed to\n" + name).c_str()));
    else
        Run_Dialog(Error_Dialog(("Can't print catalog to\n" + name).c_str()));
}

// The printer takes the plain-text pages whatever the format chosen for files.
void Print_On_Printer(const std::string& command, Catalog_Order order) {
    Catalog_Stream catalog(strt, Series_Selection, plainTextFormat, order);
    const char* series = Series_Title(Series_Selection);
    const std::string title = std::string("Vektaris catalogue: ") + (series ? series : "");
    // A stop signal ends a command that hangs, so that the series is still saved.
    const Printer_Job job =
        catalog.ready()
            ? Send_To_Printer(
                  command, title,
                  [&](const void*& piece, size_t& size) { return catalog.next(piece, size); },
                  Stop_Asked)
            : Printer_Job{false, "no memory to order the catalog", ""};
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

void TVektaris::print_catalog() {
    const Series_Entry* series = Series_Of(Series_Selection);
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
