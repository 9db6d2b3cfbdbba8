// The catalogue's message boxes.
#include "ui/msgbox.h"

#include "tv/button.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <new>
#include <string>

namespace {

TDialog* Text_Box(const char* title, const char* text) {
    TDialog* d = new (std::nothrow) TDialog(TRect(22, 6, 58, 14), title);
    if (d == nullptr)
        return nullptr;
    // A fixed size: the text has two rows of 30 columns. The static text keeps its own copy.
    const std::string message = std::string(1, centreMark) + text;
    d->insert(new TStaticText(TRect(3, 2, 33, 4), message.c_str()));
    d->insert(new TButton(TRect(12, 5, 22, 7), "O~K~", cmOK, bfDefault));
    d->selectNext(False);
    return d;
}

} // namespace

TDialog* Error_Dialog(const char* Error_Message) { return Text_Box("Error", Error_Message); }

TDialog* Msg_Dialog(const char* Message) { return Text_Box("Message", Message); }
