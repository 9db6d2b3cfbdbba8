/*
 * Turns keys and clicks on the bottom line into commands. findItems() points items at the first
 * definition whose range covers helpCtx, and update() picks again when the program's help context
 * changes. draw() and itemMouseIsIn() walk those items with the same widths and must stay in step.
 * A key event is rewritten in place, while a click posts its command through putEvent().
 */
#include "tv/statusline.h"

#include "tv/chain.h"
#include "tv/newstr.h"
#include "tv/program.h"

#include <cstring>

TStatusItem::TStatusItem(const char* aText, ushort key, ushort cmd, TStatusItem* aNext)
    : next(aNext), text(newStr(aText)), keyCode(key), command(cmd) {}

TStatusItem::~TStatusItem() { delete[] text; }

TStatusDef::TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems, TStatusDef* aNext)
    : next(aNext), min(aMin), max(aMax), items(someItems) {}

TStatusDef::~TStatusDef() { deleteChain(items); }

TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2) {
    // The item goes to the last definition of the chain.
    appendChain(lastLink(&s1)->items, &s2);
    return s1;
}

TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2) {
    // Order matters: findItems() takes the first match, so s2 serves only contexts that earlier
    // definitions leave uncovered.
    appendChain(s1.next, &s2);
    return s1;
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef& aDefs)
    : TView(bounds), items(nullptr), defs(&aDefs) {
    // Preprocessing lets the line see keys before the focused view does; the broadcast mask brings
    // cmCommandSetChanged, on which it redraws.
    options |= ofPreProcess;
    eventMask |= evBroadcast;
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    findItems();
}

TStatusLine::~TStatusLine() { deleteChain(defs); }

void TStatusLine::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', palette::current().menu.normal, size.x);
    int x = 0;
    for (TStatusItem* t = items; t != nullptr; t = t->next) {
        if (t->text == nullptr)
            continue;
        // The tildes are not counted: "~Alt-X~ Exit" is 10 cells, and with a blank on each side
        // the next item starts at 12.
        int l = cstrlen(t->text);
        if (x + l < size.x) {
            ushort color = palette::current().menu.item(commandEnabled(t->command), t == pressed);
            b.moveChar(x, ' ', uchar(color), 1);
            b.moveCStr(x + 1, t->text, color);
            b.moveChar(x + l + 1, ' ', uchar(color), 1);
        }
        // Counted even when the label did not fit, as itemMouseIsIn() does.
        x += l + 2;
    }
    writeLine(0, 0, size.x, 1, b);
}

void TStatusLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    switch (event.what) {
    case evMouseDown: trackPress(event); break;
    case evKeyDown:
        // Items without a label work here too. A key whose command is disabled stays a key event
        // for other views.
        for (TStatusItem* t = items; t != nullptr; t = t->next)
            if (event.keyDown.keyCode == t->keyCode && commandEnabled(t->command)) {
                event.what = evCommand;
                event.message.command = t->command;
                event.message.infoPtr = nullptr;
                return;
            }
        break;
    case evBroadcast:
        if (event.message.command == cmCommandSetChanged)
            drawView();
        break;
    }
}

void TStatusLine::trackPress(TEvent& event) {
    do {
        TStatusItem* t = itemMouseIsIn(makeLocal(event.mouse.where));
        if (t != pressed) {
            pressed = t;
            drawView();
        }
    } while (mouseEvent(event, evMouseMove));
    pressed = nullptr;
    // The event now holds the release, so letting go outside the items posts nothing.
    TStatusItem* released = itemMouseIsIn(makeLocal(event.mouse.where));
    if (released != nullptr && commandEnabled(released->command)) {
        event.what = evCommand;
        event.message.command = released->command;
        event.message.infoPtr = nullptr;
        putEvent(event);
    }
    clearEvent(event);
    drawView();
}

TStatusItem* TStatusLine::itemMouseIsIn(TPoint mouse) {
    if (mouse.y != 0)
        return nullptr;
    int x = 0;
    for (TStatusItem* t = items; t != nullptr; t = t->next) {
        if (t->text == nullptr)
            continue;
        int end = x + cstrlen(t->text) + 2;
        if (mouse.x >= x && mouse.x < end)
            return t;
        x = end;
    }
    return nullptr;
}

void TStatusLine::update() {
    TView* p = TProgram::application;
    ushort h = p != nullptr ? p->getHelpCtx() : hcNoContext;
    if (helpCtx != h) {
        helpCtx = h;
        findItems();
        drawView();
    }
}

void TStatusLine::findItems() {
    TStatusDef* p = defs;
    while (p != nullptr && (helpCtx < p->min || helpCtx > p->max))
        p = p->next;
    // With no match the line is blank and binds no keys.
    items = p != nullptr ? p->items : nullptr;
}
