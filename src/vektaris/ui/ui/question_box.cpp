#include "ui/question_box.h"

#include "tv/messagebox.h"
#include "tv/program.h"
#include "tv/window.h"

bool Confirmed(const TRect& bounds, const char* question) {
    TDialog* box = makeMessageBox(bounds, question, mfConfirmation | mfYesButton | mfNoButton);
    if (box == nullptr)
        return false;
    // Yes comes first and has the focus; No is the next.
    box->selectNext(False);
    const ushort answer = TProgram::application->execView(box);
    TObject::destroy(box);
    return answer == cmYes;
}

bool Confirmed(const char* question) {
    return TProgram::deskTop != nullptr && Confirmed(messageBoxBounds(question), question);
}
