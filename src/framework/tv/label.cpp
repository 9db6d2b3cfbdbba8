/*
 * Draws a control's caption and passes the focus on to the linked control. handleEvent turns a
 * click or a hot key into focusLink, and follows the focus broadcasts to keep light in step with
 * the link; draw picks its colour from light. shutDown drops the link, and both users of it test
 * for null.
 */
#include "tv/label.h"

#include "tv/group.h"
#include "tv/hotkey.h"

#include <cctype>

TLabel::TLabel(const TRect& bounds, const char* aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink) {
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

void TLabel::shutDown() {
    link = nullptr;
    TStaticText::shutDown();
}

void TLabel::draw() {
    const TPalette& p = palette::current();
    uchar attr = light ? p.label.lit : p.label.normal;
    TDrawBuffer b;
    b.moveChar(0, ' ', attr, size.x);
    b.moveCStr(1, text.c_str(), hotColors(p.label.hot, attr));
    if (p.showMarkers && light)
        b.putChar(0, '\xAF');
    writeLine(0, 0, size.x, 1, b);
}

void TLabel::focusLink(TEvent& event) {
    if (link != nullptr && (link->options & ofSelectable) != 0)
        link->focus();
    clearEvent(event);
}

void TLabel::handleEvent(TEvent& event) {
    TStaticText::handleEvent(event);
    if (event.what == evMouseDown) {
        focusLink(event);
    } else if (event.what == evKeyDown) {
        char c = hotKey(text.c_str());
        if (c == 0)
            return;
        // A plain letter counts only in the post-process phase, after the focused view has had its
        // chance to take it as typing; the Alt form works in either phase.
        bool plainLetter = owner != nullptr && owner->phase == phPostProcess &&
                           std::toupper(event.keyDown.charScan.charCode) == uchar(c);
        if (event.keyDown.keyCode == getAltCode(c) || plainLetter)
            focusLink(event);
    } else if (event.what == evBroadcast && link != nullptr &&
               (event.message.command == cmReceivedFocus ||
                event.message.command == cmReleasedFocus)) {
        light = link->getState(sfFocused);
        drawView();
    }
}
