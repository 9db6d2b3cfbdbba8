/*
 * Draws menus and runs them modally, from the bar down through nested boxes. handleEvent() enters
 * the loop on a press, an Alt letter or cmMenu, and turns a bound key straight into its command.
 * execute() reduces each event to doNothing, doSelect or doReturn, and opens a submenu by running
 * a box inside its own loop. The menus pass control through putEvent(): an event that closes a box
 * is read again by the menu above. current is the highlighted item while the loop runs, and deflt
 * keeps it for the next opening.
 */
#include "tv/group.h"
#include "tv/menus.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// The box's frame, five cells to a row kind: top 0, bottom 5, item 10, separator 15.
const char frameChars[] = " \xDA\xC4\xBF  \xC0\xC4\xD9  \xB3 \xB3  \xC3\xC4\xB4 ";

// Hot letters match without regard to case; only ASCII letters have a case here.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Searches depth first, so the first match in menu order wins. A title is only a way down: its own
// keyCode is not compared, and its disabled flag does not hide the items below it.
TMenuItem* findHotKey(TMenuItem* p, ushort keyCode) {
    for (; p != nullptr; p = p->next) {
        if (p->name == nullptr)
            continue;
        if (p->subMenu != nullptr) {
            if (TMenuItem* found = findHotKey(p->subMenu->items, keyCode))
                return found;
        } else if (!p->disabled && p->keyCode != kbNoKey && p->keyCode == keyCode) {
            return p;
        }
    }
    return nullptr;
}

// The corner a of bounds is where the box would like to start, b the limit it must stay within. An
// item "~O~pen" with parameter "F3" needs 4 + 6 + 2 + 2 = 14 columns, as the tildes take no cell;
// each item, separators included, adds a row to the two of the frame.
TRect boxRect(const TRect& bounds, const TMenu* aMenu) {
    int w = 10;
    int h = 2;
    if (aMenu != nullptr)
        for (const TMenuItem* p = aMenu->items; p != nullptr; p = p->next) {
            if (p->name != nullptr) {
                int l = cstrlen(p->name) + 6;
                if (p->subMenu != nullptr)
                    l += 3;
                else if (p->param != nullptr)
                    l += cstrlen(p->param) + 2;
                w = std::max(l, w);
            }
            h++;
        }
    // With w = 14 and a right limit of 80, a box wanted at 30 spans 30 to 44, while one wanted at
    // 70 is pushed left to 66.
    TRect r(bounds);
    if (r.a.x + w < r.b.x)
        r.b.x = r.a.x + w;
    else
        r.a.x = r.b.x - w;
    if (r.a.y + h < r.b.y)
        r.b.y = r.a.y + h;
    else
        r.a.y = r.b.y - h;
    return r;
}

// Lets a unique_ptr end a view through shutDown() and not by a bare delete.
struct TViewDestroyer {
    void operator()(TView* v) const { TObject::destroy(v); }
};
} // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds), parentMenu(aParent), menu(aMenu) {}

ushort TMenuView::execute() {
    TMenuRun run;
    // The highlight last drawn; the menu is redrawn only when current has moved away from it.
    TMenuItem* itemShown = nullptr;
    TEvent e;
    menuAction action;
    current = menu != nullptr ? menu->deflt : nullptr;
    do {
        action = doNothing;
        getEvent(e);
        if (e.what & evMouse)
            action = mouseAction(e, run);
        else if (e.what == evKeyDown)
            action = keyAction(e, run);
        else if (e.what == evCommand) {
            if (e.message.command == cmMenu) {
                run.autoSelect = False;
                if (parentMenu != nullptr)
                    action = doReturn;
            } else {
                action = doReturn;
            }
        }
        // boxClosed is good for one event only, and mouseAction() has already looked at it.
        run.boxClosed = nullptr;

        if (itemShown != current) {
            itemShown = current;
            drawView();
        }

        // Under autoSelect a highlighted title drops its box unasked, which is how moving along
        // the bar opens one box after another. A command item still needs doSelect.
        if ((action == doSelect || (action == doNothing && run.autoSelect)) && current != nullptr &&
            current->name != nullptr && !current->disabled) {
            if (current->subMenu != nullptr) {
                // The box follows the press or drag that opened it as a drag, so that a press
                // it reads on its title is always a new one.
                if (e.what & (evMouseDown | evMouseMove)) {
                    TEvent drag = e;
                    drag.what = evMouseMove;
                    putEvent(drag);
                }
                // This returns when the box has closed. A result of 0 means no command was chosen,
                // and the event that closed the box may be waiting for the next getEvent() here.
                run.result = runSubMenu();
                run.boxClosed = current;
            } else if (action == doSelect) {
                run.result = current->command;
            }
        }

        // A chosen command ends this loop and, as the result of runSubMenu(), each loop above it.
        // Clearing the event keeps the key or click that chose it from being put back below. A
        // command that is not enabled becomes 0 and the menu stays open.
        if (run.result != 0 && commandEnabled(run.result)) {
            action = doReturn;
            clearEvent(e);
        } else {
            run.result = 0;
        }
    } while (action != doReturn);

    // What closed a box goes back to the menu above it; a command goes back to the program.
    if (e.what != evNothing && (parentMenu != nullptr || e.what == evCommand))
        putEvent(e);
    // The highlight is remembered for the next opening, then cleared so that the closed menu shows
    // none.
    if (current != nullptr) {
        menu->deflt = current;
        current = nullptr;
        drawView();
    }
    return run.result;
}

TMenuView::menuAction TMenuView::mouseAction(TEvent& e, TMenuRun& run) {
    switch (e.what) {
    case evMouseDown:
        // A press on the title of the open box closes the box, and the bar with it.
        if (mouseInOwner(e))
            return doReturn;
        if (mouseInView(e.mouse.where)) {
            trackMouse(e, run.mouseActive);
            // A height of one row marks the bar throughout this class; a box has at least its two
            // frame rows.
            if (size.y == 1) {
                // The box closed on this same press and put it back. Without this test the bar
                // would open the title again at once.
                if (current != nullptr && current == run.boxClosed)
                    return doReturn;
                run.autoSelect = True;
            }
            return doNothing;
        }
        return doReturn;
    case evMouseUp:
        trackMouse(e, run.mouseActive);
        // Letting go on the title that opened the box leaves the box open on its default item, so
        // a plain click on a title is enough to open it.
        if (mouseInOwner(e)) {
            current = menu->deflt;
            return doNothing;
        }
        if (current != nullptr && current->name != nullptr)
            return doSelect;
        // mouseActive tells that the mouse has been on an item since the menu opened. Letting go
        // elsewhere then closes the menu; before that, the release only sets the highlight.
        if (run.mouseActive)
            return doReturn;
        current = menu->deflt != nullptr ? menu->deflt : menu->items;
        return doNothing;
    case evMouseMove:
        if (e.mouse.buttons != 0) {
            // A drag that leaves the box for a menu higher up closes the box, and the menu above
            // reads the move again and follows it.
            trackMouse(e, run.mouseActive);
            if (!(mouseInView(e.mouse.where) || mouseInOwner(e)) && mouseInMenus(e))
                return doReturn;
        }
        return doNothing;
    default: return doNothing;
    }
}

TMenuView::menuAction TMenuView::keyAction(TEvent& e, TMenuRun& run) {
    switch (e.keyDown.keyCode) {
    case kbUp:
    case kbDown:
        if (size.y != 1)
            trackKey(Boolean(e.keyDown.keyCode == kbDown));
        else if (e.keyDown.keyCode == kbDown)
            run.autoSelect = True;
        return doNothing;
    case kbLeft:
    case kbRight:
        // A box hands these back to the bar, which moves on and opens the neighbour.
        if (parentMenu == nullptr) {
            trackKey(Boolean(e.keyDown.keyCode == kbRight));
            return doNothing;
        }
        return doReturn;
    case kbHome:
    case kbEnd:
        if (size.y != 1) {
            current = menu->items;
            // One step back from the first item wraps round to the last, passing over separators.
            if (e.keyDown.keyCode == kbEnd)
                trackKey(False);
        }
        return doNothing;
    case kbEnter:
        if (size.y == 1)
            run.autoSelect = True;
        return doSelect;
    case kbEsc:
        // Under the bar, the bar sees the Esc too and the whole menu closes.
        if (parentMenu == nullptr || parentMenu->size.y != 1)
            clearEvent(e);
        return doReturn;
    default: return letterAction(e, run);
    }
}

TMenuView::menuAction TMenuView::letterAction(TEvent& e, TMenuRun& run) {
    TMenuView* target = this;
    // A plain letter is looked up in this menu, an Alt letter in the titles of the top menu.
    char ch = getAltChar(e.keyDown.keyCode);
    if (ch == 0)
        ch = char(e.keyDown.charScan.charCode);
    else
        target = topMenu();
    TMenuItem* p = target->findItem(ch);
    if (p == nullptr) {
        // No hot letter fits, so the key may still be bound to a command anywhere in the tree,
        // even in a branch that is not open.
        p = topMenu()->hotKey(e.keyDown.keyCode);
        if (p != nullptr && commandEnabled(p->command)) {
            run.result = p->command;
            return doReturn;
        }
        return doNothing;
    }
    if (target == this) {
        if (size.y == 1)
            run.autoSelect = True;
        current = p;
        return doSelect;
    }
    // Alt and another title's letter: back to the bar, which opens that title.
    if (parentMenu != target || parentMenu->current != p)
        return doReturn;
    return doNothing;
}

// The item's rectangle is local to this view, while the box is placed in the owner's coordinates,
// hence the origin. For a bar at (0, 0) whose first title covers columns 1 to 7, the box is wanted
// at (0, 1): one row down, and one column left of the title. The owner's size becomes the limit
// that boxRect() fits the box into.
ushort TMenuView::runSubMenu() {
    TRect r = getItemRect(current);
    r.a.x += origin.x;
    r.a.y = r.b.y + origin.y;
    r.b = owner->size;
    if (size.y == 1)
        r.a.x--;
    std::unique_ptr<TMenuView, TViewDestroyer> box(
        topMenu()->newSubView(r, current->subMenu, this));
    return owner->execView(box.get());
}

void TMenuView::handleEvent(TEvent& event) {
    if (menu == nullptr)
        return;
    switch (event.what) {
    case evMouseDown: openMenu(event); break;
    case evKeyDown:
        // A key without Alt gives 0 here, which findItem() answers with null, so ordinary typing
        // does not open the menu.
        if (findItem(getAltChar(event.keyDown.keyCode)) != nullptr) {
            openMenu(event);
        } else if (TMenuItem* p = hotKey(event.keyDown.keyCode);
                   p != nullptr && commandEnabled(p->command)) {
            event.what = evCommand;
            event.message.command = p->command;
            event.message.infoPtr = nullptr;
            putEvent(event);
            clearEvent(event);
        }
        break;
    case evCommand:
        if (event.message.command == cmMenu)
            openMenu(event);
        break;
    }
}

void TMenuView::openMenu(TEvent& event) {
    // The loop starts with the event that opened the menu.
    putEvent(event);
    // execView() returns once the menu has closed, and the choice is then posted as an event of
    // its own, to be handled outside the modal loop.
    ushort command = owner->execView(this);
    if (command != 0 && commandEnabled(command)) {
        event.what = evCommand;
        event.message.command = command;
        event.message.infoPtr = nullptr;
        putEvent(event);
    }
    clearEvent(event);
}

// Climbs from this menu towards the bar to the nearest highlighted item that has a help context;
// the view's own context is the last resort.
ushort TMenuView::getHelpCtx() {
    TMenuView* c = this;
    while (c != nullptr && (c->current == nullptr || c->current->helpCtx == hcNoContext ||
                            c->current->name == nullptr))
        c = c->parentMenu;
    return c != nullptr ? c->current->helpCtx : helpCtx;
}

TMenuItem* TMenuView::findItem(char ch) {
    if (menu == nullptr || ch == 0)
        return nullptr;
    ch = upper(ch);
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
        if (p->name != nullptr && !p->disabled) {
            // The hot letter is the one after the first tilde: F in "~F~ile". A name without a
            // tilde has none.
            const char* tilde = std::strchr(p->name, '~');
            if (tilde != nullptr && tilde[1] != 0 && upper(tilde[1]) == ch)
                return p;
        }
    return nullptr;
}

TMenuItem* TMenuView::hotKey(ushort keyCode) {
    return menu != nullptr ? findHotKey(menu->items, keyCode) : nullptr;
}

TRect TMenuView::getItemRect(TMenuItem*) { return TRect(0, 0, 0, 0); }

TMenuView* TMenuView::newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu) {
    return new TMenuBox(bounds, aMenu, aParentMenu);
}

// current is itself the loop variable, so it ends as null when the mouse is on no item. In a box
// it can stop at a separator, which is why callers test the name.
void TMenuView::trackMouse(const TEvent& e, Boolean& mouseActive) {
    TPoint mouse = makeLocal(e.mouse.where);
    for (current = menu->items; current != nullptr; current = current->next)
        if (getItemRect(current).contains(mouse)) {
            mouseActive = True;
            return;
        }
}

void TMenuView::trackKey(Boolean findNext) {
    if (current == nullptr)
        return;
    // Separators are stepped over; a menu of nothing but separators stops where it began.
    TMenuItem* start = current;
    do {
        if (findNext)
            nextItem();
        else
            prevItem();
    } while (current->name == nullptr && current != start);
}

void TMenuView::nextItem() {
    current = current->next;
    if (current == nullptr)
        current = menu->items;
}

// The chain has no back links, so this walks forward, wrapping, until the next item is the one it
// started from. In A, B, C a start at B visits C and stops at A; a start at A looks for the null
// after C.
void TMenuView::prevItem() {
    TMenuItem* stop = current == menu->items ? nullptr : current;
    do
        nextItem();
    while (current->next != stop);
}

// Holds only for a box directly under the bar, whose title is the bar's current item.
Boolean TMenuView::mouseInOwner(const TEvent& e) {
    if (parentMenu == nullptr || parentMenu->size.y != 1)
        return False;
    TPoint mouse = parentMenu->makeLocal(e.mouse.where);
    return parentMenu->getItemRect(parentMenu->current).contains(mouse);
}

Boolean TMenuView::mouseInMenus(const TEvent& e) {
    TMenuView* p = parentMenu;
    while (p != nullptr && !p->mouseInView(e.mouse.where))
        p = p->parentMenu;
    return Boolean(p != nullptr);
}

TMenuView* TMenuView::topMenu() {
    TMenuView* p = this;
    while (p->parentMenu != nullptr)
        p = p->parentMenu;
    return p;
}

// ofPreProcess lets the bar see keys before the focused view, so bound keys work wherever the
// focus is; gfGrowHiX makes its right edge follow the owner's.
TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& aMenu) : TMenuBar(bounds, new TMenu(aMenu)) {}

TMenuBar::~TMenuBar() { delete menu; }

void TMenuBar::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', palette::current().menu.normal, size.x);
    if (menu != nullptr) {
        int x = 1;
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
            if (p->name == nullptr)
                continue;
            int l = cstrlen(p->name);
            // A title that does not fit is not drawn but still takes its columns, in step with
            // getItemRect().
            if (x + l < size.x) {
                ushort color = palette::current().menu.item(!p->disabled, p == current);
                b.moveChar(x, ' ', uchar(color), 1);
                b.moveCStr(x + 1, p->name, color);
                b.moveChar(x + l + 1, ' ', uchar(color), 1);
            }
            x += l + 2;
        }
    }
    writeLine(0, 0, size.x, 1, b);
}

TRect TMenuBar::getItemRect(TMenuItem* item) {
    // Titles lie end to end from column 1, each with a blank on both sides: "~F~ile" covers 1 to 7
    // and the next starts at 7. A separator has no width here.
    TRect r(1, 0, 1, 1);
    for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
        r.a.x = r.b.x;
        if (p->name != nullptr)
            r.b.x += cstrlen(p->name) + 2;
        if (p == item)
            return r;
    }
    return TRect(0, 0, 0, 0);
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(boxRect(bounds, aMenu), aMenu, aParentMenu) {
    state |= sfShadow;
    options |= ofPreProcess;
}

// Of the five cells at n, two make the left edge, the third is repeated across the middle and two
// make the right edge. Only the middle takes color, so the highlight does not spill over the
// frame.
void TMenuBox::frameLine(TDrawBuffer& b, int n, ushort color) {
    b.moveBuf(0, &frameChars[n], palette::current().menu.normal, 2);
    b.moveChar(2, frameChars[n + 2], uchar(color), size.x - 4);
    b.moveBuf(size.x - 2, &frameChars[n + 3], palette::current().menu.normal, 2);
}

void TMenuBox::draw() {
    TDrawBuffer b;
    int y = 0;
    frameLine(b, 0, palette::current().menu.normal);
    writeLine(0, y++, size.x, 1, b);
    if (menu != nullptr)
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
            if (p->name == nullptr) {
                frameLine(b, 15, palette::current().menu.normal);
            } else {
                ushort color = palette::current().menu.item(!p->disabled, p == current);
                frameLine(b, 10, color);
                b.moveCStr(3, p->name, color);
                // The parameter ends just before column size.x - 3: in a box 14 wide, "F3" fills
                // columns 9 and 10.
                if (p->subMenu != nullptr)
                    b.putChar(size.x - 4, '\x10');
                else if (p->param != nullptr)
                    b.moveStr(size.x - 3 - int(std::strlen(p->param)), p->param, uchar(color));
            }
            writeLine(0, y++, size.x, 1, b);
        }
    frameLine(b, 5, palette::current().menu.normal);
    writeLine(0, y, size.x, 1, b);
}

// Rows count from 1, below the top frame line, just as draw() writes them.
TRect TMenuBox::getItemRect(TMenuItem* item) {
    int y = 1;
    for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr && p != item;
         p = p->next)
        y++;
    return TRect(2, y, size.x - 2, y + 1);
}
