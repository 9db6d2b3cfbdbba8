/*
 * Shows a message with a row of buttons and answers with the command that closed it. The variadic
 * forms expand their text first and pass it to the plain ones; messageBox() adds a position on the
 * desktop, and all end in messageBoxRect(), which builds the dialog, runs it in the application
 * and destroys it.
 */
#include "tv/messagebox.h"

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/program.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonKind {
    ushort option;
    const char* title;
    ushort command;
};
// The order here is the order of the buttons on screen, whatever the order of the option bits.
const ButtonKind buttonKinds[] = {{mfYesButton, "~Y~es", cmYes},
                                  {mfNoButton, "~N~o", cmNo},
                                  {mfOKButton, "O~K~", cmOK},
                                  {mfCancelButton, "Cancel", cmCancel}};

constexpr int buttonWidth = 10, buttonHeight = 2, buttonGap = 2;
constexpr int boxWidth = 40, boxHeight = 9;
// A text longer than the box's text area holds makes the box taller by a row per this many.
constexpr int textColumns = 33, textFrameRows = 7;

// The first pass only measures. It uses up the argument list it is given, so it works on a copy
// and leaves args for the second pass. Empty output and a formatting error both give an empty
// string.
std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // The extra byte holds the terminator that vsnprintf() writes; the resize drops it again.
    std::string text(size_t(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, args);
    text.resize(size_t(n));
    return text;
}

} // namespace

// Placed by the desktop's size but in screen coordinates, as the application runs it.
TRect messageBoxBounds(const char* msg) {
    if (TProgram::deskTop == nullptr)
        return TRect(0, 0, 0, 0);
    // 60 characters ask for 1 + 7 = 8 rows and get the minimum of 9; 200 ask for 6 + 7 = 13.
    int length = msg != nullptr ? int(std::strlen(msg)) : 0;
    TRect r(0, 0, boxWidth, std::max(boxHeight, length / textColumns + textFrameRows));
    r.move((TProgram::deskTop->size.x - r.b.x) / 2, (TProgram::deskTop->size.y - r.b.y) / 2);
    return r;
}

TDialog* makeMessageBox(const TRect& r, const char* msg, ushort aOptions) {
    if (TProgram::application == nullptr)
        return nullptr;
    // The mask keeps the index within the four titles.
    TDialog* dialog = new TDialog(r, titles[aOptions & 0x3]);
    dialog->insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3),
                                   msg != nullptr ? msg : ""));

    std::vector<TButton*> buttons;
    for (const ButtonKind& kind : buttonKinds)
        if ((aOptions & kind.option) != 0)
            buttons.push_back(new TButton(TRect(0, 0, buttonWidth, buttonHeight), kind.title,
                                          kind.command, bfNormal));
    // Two buttons take 2 * 12 - 2 = 22 columns, so in a box 40 wide they start at 9 and 21.
    int rowWidth = int(buttons.size()) * (buttonWidth + buttonGap) - buttonGap;
    int x = (dialog->size.x - rowWidth) / 2;
    for (TButton* b : buttons) {
        dialog->insert(b);
        b->moveTo(x, dialog->size.y - 3);
        x += buttonWidth + buttonGap;
    }
    dialog->selectNext(False);
    return dialog;
}

ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions) {
    TDialog* dialog = makeMessageBox(r, msg, aOptions);
    if (dialog == nullptr)
        return cmCancel;
    ushort result = TProgram::application->execView(dialog);
    TObject::destroy(dialog);
    return result;
}

ushort messageBoxRect(const TRect& r, ushort aOptions, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    return messageBoxRect(r, text.c_str(), aOptions);
}

ushort messageBox(const char* msg, ushort aOptions) {
    if (TProgram::deskTop == nullptr)
        return cmCancel;
    return messageBoxRect(messageBoxBounds(msg), msg, aOptions);
}

ushort messageBox(ushort aOptions, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    return messageBox(text.c_str(), aOptions);
}
