#include "series_commands.h"
#include "tv/platform/curses_terminal.h"
#include "tv/screen.h"
#include "vektaris.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char usage[] = "Usage: vektaris [--help | --version]\n"
                     "A full-screen catalogue of video recordings of the five Vektaris series.\n"
                     "Run it without arguments in the directory that holds the series files.\n"
                     "\n"
                     "  --help     show this help and exit\n"
                     "  --version  show the version and exit\n";

constexpr int badArgument = 2;
constexpr int cannotWrite = 1;
constexpr int noTerminal = 1;

// An argument shown as printable ASCII, so that it cannot move the cursor, change the
// terminal or break the message into more than one line.
std::string Shown_Argument(const char* argument) {
    std::string shown;
    for (const char* c = argument; *c != '\0'; c++) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

// Help and version go to standard output; a failed write is not reported as success.
int Print_And_Exit(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vektaris: cannot write: %s\n", std::strerror(errno));
        return cannotWrite;
    }
    return 0;
}

bool Is_Option(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0;
}

// Answers the options; -1 when there are none and the catalogue is to run. Every argument
// is looked at before any is answered, and nothing here touches the terminal or a file.
int Answer_Arguments(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (!Is_Option(argv[i])) {
            std::fprintf(stderr, "vektaris: unknown argument '%s' (try vektaris --help)\n",
                         Shown_Argument(argv[i]).c_str());
            return badArgument;
        }
    }
    if (argc < 2)
        return -1;
    if (std::strcmp(argv[1], "--help") == 0)
        return Print_And_Exit(usage);
    return Print_And_Exit("vektaris " VEKTARIS_VERSION "\n");
}

// Hands the controlling terminal to the framework; false, with the reason on stderr, when
// there is none to run on.
bool Open_Terminal() {
    std::string error;
    std::unique_ptr<TTerminal> terminal = openCursesTerminal(error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    TScreen::install(std::move(terminal));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int answered = Answer_Arguments(argc, argv);
    if (answered >= 0)
        return answered;
    if (!Open_Terminal())
        return noTerminal;
    TVektaris Vekt_Video_Library;
    strt = nullptr;
    lst = nullptr;
    Initialize();
    Vekt_Video_Library.about();
    Vekt_Video_Library.load(Series_Selection);
    Vekt_Video_Library.run();
    // A series that could not be saved is not given up without the user's word.
    while (!Vekt_Video_Library.save(Series_Selection) && !Quit_Without_Saving())
        Vekt_Video_Library.run();
    Save_Configuration();
    Free_Episode_List();
    return 0;
}
