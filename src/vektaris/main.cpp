#include "series_commands.h"
#include "vektaris.h"

int main() {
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
