// messageBox: a small modal dialog with a message and a row of buttons.
#pragma once

#include "tv/objects.h"

class TDialog;

// The kind of box (its title) in the low bits, the buttons in the high byte.
constexpr ushort mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002,
                 mfConfirmation = 0x0003;
constexpr ushort mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400,
                 mfCancelButton = 0x0800;
constexpr ushort mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
                 mfOKCancel = mfOKButton | mfCancelButton;

// Each runs the box modally in the application and returns the command that ended it
// (cmCancel when there is none). A line feed in the message starts a new line; a message
// that begins with the centring mark is centred. messageBox places a 40 x 9 box (taller for
// a long message) in the middle of the desktop.
ushort messageBox(const char* msg, ushort aOptions);
// The box that messageBoxRect runs, built and not run (its first button has the focus), for a
// caller that changes it first; null without an application.
TDialog* makeMessageBox(const TRect& r, const char* msg, ushort aOptions);
// Where messageBox places the box for msg; an empty rectangle without a desktop.
TRect messageBoxBounds(const char* msg);
ushort messageBox(ushort aOptions, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions);
ushort messageBoxRect(const TRect& r, ushort aOptions, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
