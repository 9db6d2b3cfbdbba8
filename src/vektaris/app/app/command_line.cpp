/*
 * Turns the program's arguments into a Command_Line and, unless the screen is wanted, carries the
 * request out and gives the exit status. Parsing first notes each option in a Seen record, then
 * checks the combination once the whole line is read, and only then settles the action and its
 * options. A refusal travels back as a message and false, and ends as a line on standard error
 * with exitBadArguments. Help and version are printed here, while print and import go on to the
 * catalogue transfer functions. Arguments quoted in messages pass through Shown_Argument first.
 */
#include "app/command_line.h"

#include "app/catalogue_transfer.h"
#include "records/series.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

// The statuses in the last line are exitSuccess, exitFailure and exitBadArguments; change them
// together.
const char usageText[] =
    "Usage: vektaris [--help | --version]\n"
    "       vektaris --print [--csv] [--by-title] [--series N] [FILE]\n"
    "       vektaris --import FILE.csv [--replace] [--series N]\n"
    "A full-screen catalogue of video recordings of the five Vektaris series.\n"
    "Run it without arguments in the directory that holds the series files.\n"
    "\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --print      write the series' catalogue as Print Catalog does, to FILE or,\n"
    "               without FILE or with -, to standard output\n"
    "  --csv        the catalogue as a CSV table instead of plain-text pages\n"
    "  --by-title   the episodes in title order instead of number order\n"
    "  --import     add the episodes of a CSV table in the catalogue's columns that\n"
    "               the series does not hold yet\n"
    "  --replace    with --import: the series becomes the table's episodes; those it\n"
    "               held are kept in the side file (vektaris.dat.unsaved)\n"
    "  --series N   the series, 1 to 5 (default 1, The Original Series)\n"
    "\n"
    "Exit status: 0 done, 1 failed (nothing imported), 2 bad arguments.\n";

namespace {

// Flushed here because stdout is buffered: a full disk may show only when the buffer is written,
// and the exit status must still tell of it.
bool printed(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vektaris: cannot write: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

// Takes exactly one character, so "05", "+1" and "12" are refused before Is_Series is asked. A
// digit is stored before that check, so series may hold a refused number when this returns false.
bool isSeriesNumber(const char* text, int& series) {
    if (std::strlen(text) != 1 || text[0] < '0' || text[0] > '9')
        return false;
    series = text[0] - '0';
    return Is_Series(series);
}

// What the line has given so far, kept apart from Command_Line so that repeats and bad
// combinations can be told whatever the order of the options.
struct Seen {
    bool help = false, version = false, print = false, import = false;
    bool csv = false, by_title = false, replace = false, series = false, file = false;
};

// The result is false in every case, so that a check can set the message and leave the parser in
// one statement.
bool refused(std::string& error, const std::string& why) {
    error = "vektaris: " + why + " (try vektaris --help)";
    return false;
}

} // namespace

// Works byte by byte: a newline becomes \x0A, and a two-byte UTF-8 letter becomes two escapes. The
// backslash is escaped too, as \x5C, so that a typed "\x0A" cannot be mistaken for a real newline.
std::string Shown_Argument(const std::string& argument) {
    std::string shown;
    for (char c : argument) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
        } else {
            // Room for the backslash, the x, two hex digits and the NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

bool Parse_Command_Line(int argc, const char* const* argv, Command_Line& line, std::string& error) {
    line = Command_Line{};
    Seen seen;
    for (int i = 1; i < argc; i++) {
        const std::string argument = argv[i];
        const std::string quoted = "'" + Shown_Argument(argument) + "'";
        // Points at the option's mark in seen, or is null for a file name or an unknown argument.
        bool* flag = argument == "--help"       ? &seen.help
                     : argument == "--version"  ? &seen.version
                     : argument == "--print"    ? &seen.print
                     : argument == "--import"   ? &seen.import
                     : argument == "--csv"      ? &seen.csv
                     : argument == "--by-title" ? &seen.by_title
                     : argument == "--replace"  ? &seen.replace
                     : argument == "--series"   ? &seen.series
                                                : nullptr;
        if (flag == &seen.help || flag == &seen.version) {
            // Help and version may repeat, as they always could; the first one answers.
            if (line.action == Command_Action::run)
                line.action = flag == &seen.help ? Command_Action::help : Command_Action::version;
            *flag = true;
            continue;
        }
        if (flag != nullptr && *flag)
            return refused(error, quoted + " is given twice");
        // The next argument is taken as the number whatever it looks like, so "--series --csv" is
        // refused for its number.
        if (flag == &seen.series) {
            if (i + 1 >= argc)
                return refused(error, "--series needs a series number, 1 to 5");
            if (!isSeriesNumber(argv[i + 1], line.series))
                return refused(error, "'" + Shown_Argument(argv[i + 1]) +
                                          "' is not a series number, 1 to 5");
            // Steps over the number, which would otherwise be read as a file name.
            i++;
        } else if (flag == nullptr) {
            // A file name only where --print or --import came before it.
            const bool isName = argument == "-" || (!argument.empty() && argument[0] != '-');
            // A second name is refused as unknown too. A lone "-" passes here even after --import,
            // and is refused below.
            if (!isName || !(seen.print || seen.import) || seen.file)
                return refused(error, "unknown argument " + quoted);
            seen.file = true;
            line.file = argument;
        }
        if (flag != nullptr)
            *flag = true;
    }
    // From here the checks see the whole line, so "--csv --print" is as good as "--print --csv".
    const bool answers = seen.help || seen.version;
    const bool catalogue =
        seen.print || seen.import || seen.csv || seen.by_title || seen.replace || seen.series;
    if (answers && catalogue)
        return refused(error, "--help and --version take no other option");
    if (seen.print && seen.import)
        return refused(error, "--print and --import cannot be given together");
    if (!seen.print && (seen.csv || seen.by_title))
        return refused(error,
                       std::string(seen.csv ? "--csv" : "--by-title") + " goes only with --print");
    if (seen.replace && !seen.import)
        return refused(error, "--replace goes only with --import");
    if (seen.series && !seen.print && !seen.import)
        return refused(error, "--series goes only with --print or --import");
    if (seen.import && (!seen.file || line.file == "-"))
        return refused(error, "--import needs the name of a CSV file");
    // At most one of the two is set by now; with neither, the action stays run, help or version.
    if (seen.print)
        line.action = Command_Action::print;
    if (seen.import)
        line.action = Command_Action::import;
    line.csv = seen.csv;
    line.by_title = seen.by_title;
    line.replace = seen.replace;
    return true;
}

int Answer_Command_Line(int argc, const char* const* argv) {
    Command_Line line;
    std::string error;
    if (!Parse_Command_Line(argc, argv, line, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exitBadArguments;
    }
    switch (line.action) {
    // No exit status is negative, so main takes -1 as the word to open the terminal.
    case Command_Action::run: return -1;
    case Command_Action::help: return printed(usageText) ? exitSuccess : exitFailure;
    case Command_Action::version:
        // The literals are joined at compile time, so VEKTARIS_VERSION must itself be a string
        // literal.
        return printed("vektaris " VEKTARIS_VERSION "\n") ? exitSuccess : exitFailure;
    case Command_Action::print:
    case Command_Action::import: break;
    }
    // A write past a file size limit fails as any other write does, as in the full-screen
    // program, so that it is told and its temporary and lock files go.
    std::signal(SIGXFSZ, SIG_IGN);
    // The catalogue's texts are built in memory; running out of it is a message, not an abort.
    try {
        return line.action == Command_Action::print ? Print_Catalogue_Out(line)
                                                    : Import_Catalogue(line);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vektaris: out of memory; nothing was %s\n",
                     line.action == Command_Action::print ? "printed" : "imported");
        return exitFailure;
    }
}
