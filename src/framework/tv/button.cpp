/*
 * Draws a push button with its shadow and turns a click, a hot key, a space or a default request
 * into its command. handleEvent sends a mouse press to trackMouse, and keys and cmDefault to
 * pressFromKeyboard; both can end in press. They share the down flag, which draw reads to shift
 * the face and which is cleared before press runs. The default role sits in amDefault and moves
 * between buttons through the broadcasts that makeDefault sends when the focus changes.
 */
#include "tv/button.h"

#include "tv/group.h"
#include "tv/hotkey.h"
#include "tv/program.h"
#include "tv/screen.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr char shadowTop = '\xDC', shadowSide = '\xDB', shadowBottom = '\xDF';
// Beside the title on a monochrome screen: » « while focused, → ← as the default button
constexpr char focusMarkers[] = "\xAF\xAE", defaultMarkers[] = "\x1A\x1B";
// How long a key press shows the pressed face before the button acts
constexpr int pressedFaceMs = 100;
} // namespace

TButton::TButton(const TRect& bounds, const char* aTitle, ushort aCommand, ushort aFlags)
    : TView(bounds), title(aTitle != nullptr ? aTitle : ""), command(aCommand), flags(aFlags),
      amDefault((aFlags & bfDefault) != 0) {
    // ofPreProcess and ofPostProcess bring keys here while another view has the focus, as the hot
    // key needs; ofFirstClick lets the click that selects the button press it too.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

void TButton::draw() {
    const TPalette::Button& p = palette::current().button;
    const bool markers = palette::current().showMarkers;
    ushort colours;
    // Disabled outranks the rest and focus outranks default; the last two show only while sfActive
    // is set.
    if ((state & sfDisabled) != 0)
        colours = hotColors(p.disabled, p.disabled);
    else if ((state & (sfActive | sfSelected)) == (sfActive | sfSelected))
        colours = hotColors(p.hot, p.focused);
    else if ((state & sfActive) != 0 && amDefault)
        colours = hotColors(p.hot, p.isDefault);
    else
        colours = hotColors(p.hot, p.normal);
    const uchar face = uchar(colours);
    const int last = size.x - 1;
    const int titleRow = size.y / 2 - 1;
    // Pressed, the face moves one column right over its side shadow, and the title with it.
    const int faceStart = down ? 2 : 1;
    TDrawBuffer b;
    for (int y = 0; y <= size.y - 2; y++) {
        b.moveChar(0, ' ', face, size.x);
        b.putAttribute(0, p.shadow);
        if (down) {
            b.putAttribute(1, p.shadow);
        } else {
            b.putAttribute(last, p.shadow);
            if (!markers)
                b.putChar(last, y == 0 ? shadowTop : shadowSide);
        }
        if (y == titleRow) {
            int indent = 1;
            // With size.x 10 and a two-letter title, (9 - 2 - 1) / 2 = 3, so the title starts at
            // column 4 of a face in columns 1 to 8. A title too long to centre keeps an indent of
            // 1.
            if ((flags & bfLeftJust) == 0)
                indent = std::max(1, (last - cstrlen(title.c_str()) - 1) / 2);
            b.moveCStr(faceStart + indent, title.c_str(), colours);
            if (markers && !down) {
                const char* marker = (state & sfSelected) != 0 ? focusMarkers
                                     : amDefault               ? defaultMarkers
                                                               : "  ";
                b.putChar(0, marker[0]);
                b.putChar(last, marker[1]);
            }
        }
        // Without a shadow the face stands between brackets.
        if (markers && !down) {
            b.putChar(1, '[');
            b.putChar(last - 1, ']');
        }
        writeLine(0, y, size.x, 1, b);
    }
    b.moveChar(0, ' ', p.shadow, 2);
    b.moveChar(2, down || markers ? ' ' : shadowBottom, p.shadow, last - 1);
    writeLine(0, size.y - 1, size.x, 1, b);
}

// A broadcast reaches the owner's views before this returns; a command is only queued, for the
// event loop to handle later.
void TButton::press() {
    if ((flags & bfBroadcast) != 0) {
        message(owner, evBroadcast, command, this);
    } else {
        TEvent e;
        e.what = evCommand;
        e.message.command = command;
        e.message.infoPtr = this;
        putEvent(e);
    }
}

// A key shows the button going down and up, as the mouse does, before it acts.
void TButton::pressFromKeyboard() {
    TView* root = this;
    while (root->owner != nullptr)
        root = root->owner;
    if (root == TProgram::application) {
        down = True;
        TScreen::showFor(root, pressedFaceMs);
        down = False;
        drawView();
    }
    press();
}

void TButton::makeDefault(Boolean enable) {
    if ((flags & bfDefault) != 0)
        return;
    message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    amDefault = enable;
    drawView();
}

void TButton::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if ((aState & sfFocused) != 0)
        makeDefault(enable);
}

// Down while the pointer is over the face or the shadow column; a release there presses.
void TButton::trackMouse(TEvent& event) {
    // For a button of 10 by 2 this is columns 1 to 9 of row 0, one column more than a press may
    // begin in, because the pressed face covers the last column.
    TRect pressArea = getExtent();
    pressArea.a.x++;
    pressArea.b.y--;
    do {
        Boolean over = pressArea.contains(makeLocal(event.mouse.where));
        if (over != down) {
            down = over;
            drawView();
        }
    } while (mouseEvent(event, evMouseMove));
    down = False;
    drawView();
    // The release may come without a move event before it.
    if (pressArea.contains(makeLocal(event.mouse.where)))
        press();
}

void TButton::handleEvent(TEvent& event) {
    if (event.what == evMouseDown) {
        TRect face = getExtent();
        face.a.x++;
        face.b.x--;
        face.b.y--;
        if (!face.contains(makeLocal(event.mouse.where)))
            clearEvent(event);
    }
    // Without bfGrabFocus the base class is passed over, so a click presses the button and leaves
    // the focus where it was.
    if ((flags & bfGrabFocus) != 0)
        TView::handleEvent(event);

    switch (event.what) {
    case evMouseDown:
        if ((state & sfDisabled) == 0)
            trackMouse(event);
        clearEvent(event);
        break;
    case evKeyDown: {
        char c = hotKey(title.c_str());
        // Alt with the letter works in any phase, the bare letter only in phPostProcess, once the
        // focused view has left the key unused; so typing o in an input line does not press ~O~K.
        bool hotLetter = c != 0 && (event.keyDown.keyCode == getAltCode(c) ||
                                    (owner != nullptr && owner->phase == phPostProcess &&
                                     std::toupper(event.keyDown.charScan.charCode) == uchar(c)));
        bool space = (state & sfFocused) != 0 && event.keyDown.charScan.charCode == ' ';
        if ((hotLetter || space) && (state & sfDisabled) == 0) {
            pressFromKeyboard();
            clearEvent(event);
        }
        break;
    }
    case evBroadcast:
        switch (event.message.command) {
        case cmDefault:
            if (amDefault && (state & sfDisabled) == 0) {
                pressFromKeyboard();
                clearEvent(event);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            // Another button gaining the focus takes the role from the bfDefault one, and losing
            // it gives the role back.
            if ((flags & bfDefault) != 0) {
                amDefault = event.message.command == cmReleaseDefault;
                drawView();
            }
            break;
        }
        break;
    }
}
