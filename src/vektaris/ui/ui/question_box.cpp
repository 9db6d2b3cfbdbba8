/*
 * Both forms end in one modal box: Yes and No are returned as pressed, and any other way of
 * closing it, such as Esc, becomes the safe answer.
 */
#include "ui/question_box.h"

#include "tv/messagebox.h"
#include "tv/program.h"
#include "tv/window.h"

Answer Ask(const TRect& bounds, const char* question, Answer safe) {
    TDialog* box = makeMessageBox(bounds, question, mfConfirmation | mfYesButton | mfNoButton);
    if (box == nullptr)
        return safe;
    // Yes comes first and has the focus; No is the next.
    if (safe == Answer::no)
        box->selectNext(False);
    const ushort answer = TProgram::application->execView(box);
    // execView leaves the box to its caller to destroy.
    TObject::destroy(box);
    if (answer == cmYes)
        return Answer::yes;
    return answer == cmNo ? Answer::no : safe;
}

Answer Ask(const char* question, Answer safe) {
    if (TProgram::deskTop == nullptr)
        return safe;
    return Ask(messageBoxBounds(question), question, safe);
}
