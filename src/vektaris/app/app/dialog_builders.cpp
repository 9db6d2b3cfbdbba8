// The application's dialog builders, built by the catalogue's dialogs.
#include "app/vektaris.h"

#include "ui/browse_dialog.h"
#include "ui/vektdial.h"

TDialog* TVektaris::Episode_Dialog(int series) { return Episode_Editor(series); }

TDialog* TVektaris::Change_Current_Episode() { return Episode_Chooser(); }

TDialog* TVektaris::New_Series() { return Series_Chooser(); }

TDialog* TVektaris::About_Dialog() { return About_Box(); }

// The statistics command passes two buffers from its own stack, each starting with centreMark.
TDialog* TVektaris::Stats_Dialog(char* message1, char* message2) {
    return Statistics_Box(message1, message2);
}

// The rows come by reference and stay the caller's: Browse_Episodes_Flow keeps them until the
// dialog has run.
TDialog* TVektaris::Browse_Dialog(Episode_Browse& rows, int series) {
    return Browse_Episodes_Dialog(rows, series);
}
