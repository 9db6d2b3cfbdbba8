#include "vektaris.h"

#include "catalogue_names.h"
#include "msgbox.h"
#include "print_catalog_dialog.h"
#include "print_catalog_format.h"
#include "safe_file.h"
#include "series_file.h"
#include "show_box.h"
#include "tv/cp437.h"
#include "tv/window.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

const char configurationName[] = "vektaris.cfg";
constexpr int maxLinkHops = 40;

// The series file's name with ".txt" in place of ".dat".
std::string Default_Catalog_Name(const Series_File& series) {
    std::string name = series.file_name;
    return name.substr(0, name.rfind('.')) + ".txt";
}

// The file a name leads to: links followed, as the safe write follows them, even to a
// file that does not exist yet, so that two names of one file meet.
fs::path resolved(const fs::path& name) {
    std::error_code ec;
    fs::path p = fs::absolute(name, ec);
    for (int hops = 0; hops < maxLinkHops && fs::is_symlink(p, ec); hops++) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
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
    return Same_File(target, configurationName);
}

void Print_To(const std::string& name, Catalog_Format format, Catalog_Order order) {
    if (name.empty()) {
        Show_Box(Error_Dialog("No file name given!"));
        return;
    }
    // The name is typed in code page 437; the file system wants UTF-8.
    const fs::path target = cp437ToUtf8(name);
    if (Is_Data_File(target)) {
        Show_Box(Error_Dialog("Can't print over a series or configuration file!"));
        return;
    }
    const std::string text = Format_Catalog(strt, Series_Selection, format, order);
    if (Write_Output_File(target.c_str(), text.data(), text.size()))
        Show_Box(Msg_Dialog(("Catalog printed to\n" + name).c_str()));
    else
        Show_Box(Error_Dialog(("Can't print catalog to\n" + name).c_str()));
}
} // namespace

void TVektaris::print_catalog() {
    const Series_File* series = Series_File_Of(Series_Selection);
    if (series == nullptr)
        return;
    TView* dialog = validView(Print_Dialog());
    if (dialog == nullptr)
        return;
    Print_Options options{};
    const std::string name = Default_Catalog_Name(*series);
    std::strncpy(options.file_name, name.c_str(), sizeof options.file_name - 1);
    dialog->setData(&options);
    const ushort result = deskTop->execView(dialog);
    if (result != cmCancel)
        dialog->getData(&options);
    TObject::destroy(dialog);
    if (result != cmCancel)
        Print_To(options.file_name, Catalog_Format(options.format), Catalog_Order(options.order));
}
