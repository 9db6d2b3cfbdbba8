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
    Vekt_Video_Library.save(Series_Selection);
    Save_Configuration();
    Free_Episode_List();
    return 0;
}
