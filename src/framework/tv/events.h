// Events, key codes, commands and help contexts, with the framework's numbers.
#pragma once

#include "tv/objects.h"

// Event kinds
constexpr ushort evNothing = 0x0000, evMouseDown = 0x0001, evMouseUp = 0x0002, evMouseMove = 0x0004,
                 evMouseAuto = 0x0008, evMouse = 0x000F, evKeyDown = 0x0010, evKeyboard = 0x0010,
                 evCommand = 0x0100, evBroadcast = 0x0200, evMessage = 0xFF00;
// A notch of the mouse wheel: not in evMouse, so that mouse loops never take it for a drag.
constexpr ushort evMouseWheel = 0x0020;

// Event classes a group routes by position or by focus
constexpr ushort positionalEvents = evMouse | evMouseWheel;
constexpr ushort focusedEvents = evKeyboard | evCommand;

// Mouse buttons
constexpr uchar mbLeftButton = 0x01, mbRightButton = 0x02;
// Wheel directions
constexpr uchar mwUp = 0x01, mwDown = 0x02, mwLeft = 0x04, mwRight = 0x08;

// Shift states (controlKeyState)
constexpr ushort kbRightShift = 0x0001, kbLeftShift = 0x0002, kbShift = 0x0003,
                 kbCtrlShift = 0x0004, kbAltShift = 0x0008;

// Key codes: scan code in the high byte, character in the low byte
constexpr ushort kbCtrlA = 0x0001, kbCtrlB = 0x0002, kbCtrlC = 0x0003, kbCtrlD = 0x0004,
                 kbCtrlE = 0x0005, kbCtrlF = 0x0006, kbCtrlG = 0x0007, kbCtrlH = 0x0008,
                 kbCtrlI = 0x0009, kbCtrlJ = 0x000A, kbCtrlK = 0x000B, kbCtrlL = 0x000C,
                 kbCtrlM = 0x000D, kbCtrlN = 0x000E, kbCtrlO = 0x000F, kbCtrlP = 0x0010,
                 kbCtrlQ = 0x0011, kbCtrlR = 0x0012, kbCtrlS = 0x0013, kbCtrlT = 0x0014,
                 kbCtrlU = 0x0015, kbCtrlV = 0x0016, kbCtrlW = 0x0017, kbCtrlX = 0x0018,
                 kbCtrlY = 0x0019, kbCtrlZ = 0x001A;
constexpr ushort kbEsc = 0x011B, kbAltSpace = 0x0200, kbBack = 0x0E08, kbShiftTab = 0x0F00,
                 kbTab = 0x0F09, kbEnter = 0x1C0D, kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00,
                 kbF4 = 0x3E00, kbF5 = 0x3F00, kbF6 = 0x4000, kbF7 = 0x4100, kbF8 = 0x4200,
                 kbF9 = 0x4300, kbF10 = 0x4400, kbHome = 0x4700, kbUp = 0x4800, kbPgUp = 0x4900,
                 kbLeft = 0x4B00, kbRight = 0x4D00, kbEnd = 0x4F00, kbDown = 0x5000,
                 kbPgDn = 0x5100, kbIns = 0x5200, kbDel = 0x5300, kbCtrlLeft = 0x7300,
                 kbCtrlRight = 0x7400, kbCtrlEnd = 0x7500, kbCtrlPgDn = 0x7600, kbCtrlHome = 0x7700,
                 kbCtrlPgUp = 0x8400, kbNoKey = 0x0000;
// The clipboard and word keys, each a code of its own, so that no view takes them for Ins,
// Del or Backspace.
constexpr ushort kbCtrlIns = 0x0400, kbShiftIns = 0x0500, kbCtrlDel = 0x0600, kbShiftDel = 0x0700,
                 kbAltBack = 0x0E00, kbCtrlBack = 0x0E7F;
// Keys held with Ctrl or Alt that have codes of their own, so that none passes for the plain key.
constexpr ushort kbCtrlUp = 0x8D00, kbCtrlDown = 0x9100, kbCtrlTab = 0x9400, kbAltEsc = 0x0100,
                 kbAltEnter = 0x1C00, kbAltTab = 0xA500, kbAltHome = 0x9700, kbAltUp = 0x9800,
                 kbAltPgUp = 0x9900, kbAltLeft = 0x9B00, kbAltRight = 0x9D00, kbAltEnd = 0x9F00,
                 kbAltDown = 0xA000, kbAltPgDn = 0xA100, kbAltIns = 0xA200, kbAltDel = 0xA300;
// Shift, Ctrl and Alt with F1 to F10: the first of ten codes each, one scan code apart.
constexpr ushort kbShiftF1 = 0x5400, kbCtrlF1 = 0x5E00, kbAltF1 = 0x6800;
// Alt with the digits and the punctuation keys, by their place on the keyboard.
constexpr ushort kbAlt1 = 0x7800, kbAlt2 = 0x7900, kbAlt3 = 0x7A00, kbAlt4 = 0x7B00,
                 kbAlt5 = 0x7C00, kbAlt6 = 0x7D00, kbAlt7 = 0x7E00, kbAlt8 = 0x7F00,
                 kbAlt9 = 0x8000, kbAlt0 = 0x8100, kbAltMinus = 0x8200, kbAltEqual = 0x8300,
                 kbAltLeftBracket = 0x1A00, kbAltRightBracket = 0x1B00, kbAltSemicolon = 0x2700,
                 kbAltQuote = 0x2800, kbAltBackQuote = 0x2900, kbAltBackSlash = 0x2B00,
                 kbAltComma = 0x3300, kbAltPeriod = 0x3400, kbAltSlash = 0x3500;
constexpr ushort kbAltQ = 0x1000, kbAltW = 0x1100, kbAltE = 0x1200, kbAltR = 0x1300,
                 kbAltT = 0x1400, kbAltY = 0x1500, kbAltU = 0x1600, kbAltI = 0x1700,
                 kbAltO = 0x1800, kbAltP = 0x1900, kbAltA = 0x1E00, kbAltS = 0x1F00,
                 kbAltD = 0x2000, kbAltF = 0x2100, kbAltG = 0x2200, kbAltH = 0x2300,
                 kbAltJ = 0x2400, kbAltK = 0x2500, kbAltL = 0x2600, kbAltZ = 0x2C00,
                 kbAltX = 0x2D00, kbAltC = 0x2E00, kbAltV = 0x2F00, kbAltB = 0x3000,
                 kbAltN = 0x3100, kbAltM = 0x3200;

// Standard commands
constexpr ushort cmValid = 0, cmQuit = 1, cmError = 2, cmMenu = 3, cmClose = 4, cmZoom = 5,
                 cmResize = 6, cmNext = 7, cmPrev = 8, cmHelp = 9, cmOK = 10, cmCancel = 11,
                 cmYes = 12, cmNo = 13, cmDefault = 14;
constexpr ushort cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52,
                 cmScrollBarChanged = 53, cmScrollBarClicked = 54, cmSelectWindowNum = 55,
                 cmListItemSelected = 56, cmGrabDefault = 61, cmReleaseDefault = 62;

constexpr ushort hcNoContext = 0;

struct MouseEventType {
    TPoint where;
    uchar buttons;
    Boolean doubleClick;
    uchar wheel; // evMouseWheel: the direction
};

struct CharScanType {
    uchar charCode;
    uchar scanCode;
};

struct KeyDownEvent {
    union {
        ushort keyCode;
        CharScanType charScan;
    };
    ushort controlKeyState;
};

struct MessageEvent {
    ushort command;
    union {
        void* infoPtr;
        long infoLong;
        ushort infoWord;
        short infoInt;
        uchar infoByte;
        char infoChar;
    };
};

struct TEvent {
    ushort what;
    union {
        MouseEventType mouse;
        KeyDownEvent keyDown;
        MessageEvent message;
    };

    TEvent() : what(evNothing), message() {}
};

// The character that Alt plus a key stands for: 0xF0 for Alt-Space, the letter for Alt letters,
// the unshifted sign for the top row's and the punctuation keys.
char getAltChar(ushort keyCode);
// The Alt key code of a letter, a digit or an unshifted sign (or 0xF0 for Alt-Space); 0 when
// there is none.
ushort getAltCode(char c);
