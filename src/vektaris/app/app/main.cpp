#include "app/command_line.h"
#include "app/series_commands.h"
#include "app/vektaris.h"
#include "records/catalogue_state.h"
#include "tv/screen.h"
#include "tv/terminfo/terminfo_terminal.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int noTerminal = 1;

// Hands the controlling terminal to the framework; false, with the reason on stderr, when
// there is none to run on.
bool Open_Terminal() {
    std::string error;
    std::unique_ptr<TTerminal> terminal = openTerminfoTerminal(error);
    if (!terminal) {
        std::fprintf(stderr, "vektaris: %s\n", error.c_str());
        return false;
    }
    TScreen::install(std::move(terminal));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int answered = Answer_Command_Line(argc, argv);
    if (answered >= 0)
        return answered;
    if (!Open_Terminal())
        return noTerminal;
    TVektaris Vekt_Video_Library;
    Reset_Catalogue_State();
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
