/*
 * Carries a dialog through one modal run, from validation to destruction.
 */
#include "ui/run_dialog.h"

#include "tv/desktop.h"
#include "tv/program.h"
#include "tv/window.h"

ushort Run_Dialog(TDialog* dialog, void* data_in, void* data_out) {
    TView* shown = TProgram::application->validView(dialog);
    if (shown == nullptr)
        return cmCancel;
    if (data_in != nullptr)
        shown->setData(data_in);
    const ushort result = TProgram::deskTop->execView(shown);
    // The controls hold the entries only until destroy, so they are copied out first.
    if (result != cmCancel && data_out != nullptr)
        shown->getData(data_out);
    TObject::destroy(shown);
    return result;
}
