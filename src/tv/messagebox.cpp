/*
 * Shows a modal message box and returns the command that ended it. The variants with a format
 * string build the text and pass it to the plain ones, and messageBox adds a centred rectangle
 * before handing over to messageBoxRect, where the dialog is built, run and destroyed. The option
 * bits choose both the title and the buttons. Without a desktop the answer is cmCancel.
 */
#include "tv/messagebox.h"

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/program.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonKind {
    ushort option;
    const char* title;
    ushort command;
};
const ButtonKind buttonKinds[] = {{mfYesButton, "~Y~es", cmYes},
                                  {mfNoButton, "~N~o", cmNo},
                                  {mfOKButton, "O~K~", cmOK},
                                  {mfCancelButton, "Cancel", cmCancel}};

constexpr int buttonWidth = 10, buttonHeight = 2, buttonGap = 2;
constexpr int boxWidth = 40, boxHeight = 9;

std::string format(const char* fmt, va_list args) {
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // One byte more for the null that vsnprintf writes; the resize below drops it again.
    std::string text(size_t(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, args);
    text.resize(size_t(n));
    return text;
}

TRect centredOnDeskTop() {
    TRect r(0, 0, boxWidth, boxHeight);
    // On a desktop of 80 by 23 the box moves to x = (80 - 40) / 2 = 20 and y = (23 - 9) / 2 = 7.
    r.move((TProgram::deskTop->size.x - boxWidth) / 2, (TProgram::deskTop->size.y - boxHeight) / 2);
    return r;
}
} // namespace

ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions) {
    if (TProgram::deskTop == nullptr)
        return cmCancel;
    // The low two bits are the index into titles, so it stays within the four entries.
    TDialog* dialog = new TDialog(r, titles[aOptions & 0x3]);

    std::string text = msg != nullptr ? msg : "";
    if (text.empty() || text[0] != centreMark)
        text.insert(text.begin(), centreMark);
    dialog->insert(
        new TStaticText(TRect(3, 2, dialog->size.x - 3, dialog->size.y - 3), text.c_str()));

    std::vector<TButton*> buttons;
    for (const ButtonKind& kind : buttonKinds)
        if ((aOptions & kind.option) != 0)
            buttons.push_back(new TButton(TRect(0, 0, buttonWidth, buttonHeight), kind.title,
                                          kind.command, buttons.empty() ? bfDefault : bfNormal));
    // Two buttons take 2 * 12 - 2 = 22 columns; in a dialog 40 wide they start at x = 9 and x =
    // 21.
    int rowWidth = int(buttons.size()) * (buttonWidth + buttonGap) - buttonGap;
    int x = (dialog->size.x - rowWidth) / 2;
    for (TButton* b : buttons) {
        dialog->insert(b);
        b->moveTo(x, dialog->size.y - 3);
        x += buttonWidth + buttonGap;
    }
    dialog->selectNext(False);

    ushort result = TProgram::deskTop->execView(dialog);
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
    // Tested here as well, because centredOnDeskTop reads the desktop's size before messageBoxRect
    // can check it.
    if (TProgram::deskTop == nullptr)
        return cmCancel;
    return messageBoxRect(centredOnDeskTop(), msg, aOptions);
}

ushort messageBox(ushort aOptions, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    return messageBox(text.c_str(), aOptions);
}
