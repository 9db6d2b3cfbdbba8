/*
 * Places a view inside its owner, draws it through a clip and gives it its part in focus, events
 * and modal runs. Origins are relative to the owner, so coordinates and clips are worked out by
 * climbing the owner chain, and the write methods join the two before they put cells into TScreen.
 * A change of bounds, cursor or state made through changeBounds, setCursor or setState only
 * invalidates the screen; the cells are written later, when paint runs. Events are pulled from the
 * owner, and clearEvent marks one as consumed in a way that message can report to its sender.
 */
#include "tv/views.h"

#include "tv/group.h"
#include "tv/screen.h"

#include <algorithm>
#include <climits>

const char* const TView::name = "TView";

TView* TheTopView = nullptr;

TView::TView(const TRect& bounds) { setBounds(bounds); }

TView::TView(StreamableInit) {}

TView::~TView() {
    if (owner != nullptr)
        owner->remove(this);
}

void TView::shutDown() {
    // Hiding comes first, while the owner is still set: without an owner setState only stores the
    // flag, and the owner would not be asked to reset its current view.
    hide();
    if (owner != nullptr)
        owner->remove(this);
    TObject::shutDown();
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    if (owner != nullptr)
        max = owner->size;
    else
        max = {INT_MAX, INT_MAX};
}

TRect TView::getBounds() const { return TRect(origin, origin + size); }

TRect TView::getExtent() const { return TRect(0, 0, size.x, size.y); }

// The owner's clip and this view's bounds are both in the owner's coordinates, so they can be
// intersected before the move into the view's own. A 5 by 2 view at (8,1) in an unclipped owner of
// 10 by 5 has bounds (8,1)-(13,3), which are cut to (8,1)-(10,3) and become (0,0)-(2,2).
TRect TView::getClipRect() const {
    TRect clip = getBounds();
    if (owner != nullptr)
        clip.intersect(owner->getClipRect());
    clip.move(-origin.x, -origin.y);
    return clip;
}

Boolean TView::mouseInView(TPoint mouse) const { return getExtent().contains(makeLocal(mouse)); }

Boolean TView::containsMouse(const TEvent& event) const {
    return (state & sfVisible) != 0 && mouseInView(event.mouse.where);
}

// Computes new bounds for an owner whose size changed by delta, without applying them. The owner
// must already have its new size, and there must be an owner when a grow flag is set.
void TView::calcBounds(TRect& bounds, TPoint delta) {
    bounds = getBounds();
    auto grow = [this](int& i, int s, int d) {
        // Relative growth scales the edge by new size over old size, rounded to the nearest cell:
        // edge 10 in an owner grown from 80 to 100 gives (10 * 100 + 40) / 80 = 13. An old size of
        // 0 cannot be divided by, so the edge then moves by d.
        if ((growMode & gfGrowRel) != 0 && s - d != 0)
            i = (i * s + ((s - d) >> 1)) / (s - d);
        else
            i += d;
    };
    if (growMode & gfGrowLoX)
        grow(bounds.a.x, owner->size.x, delta.x);
    if (growMode & gfGrowHiX)
        grow(bounds.b.x, owner->size.x, delta.x);
    if (growMode & gfGrowLoY)
        grow(bounds.a.y, owner->size.y, delta.y);
    if (growMode & gfGrowHiY)
        grow(bounds.b.y, owner->size.y, delta.y);
    // Only a size that follows the owner is held to the limits: a view that keeps its size
    // (a dialog) is clipped by a smaller owner and whole again when the owner grows back.
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    if ((growMode & (gfGrowLoX | gfGrowHiX)) != 0)
        bounds.b.x = bounds.a.x +
                     std::clamp(bounds.b.x - bounds.a.x, minLim.x, std::max(minLim.x, maxLim.x));
    if ((growMode & (gfGrowLoY | gfGrowHiY)) != 0)
        bounds.b.y = bounds.a.y +
                     std::clamp(bounds.b.y - bounds.a.y, minLim.y, std::max(minLim.y, maxLim.y));
}

void TView::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    drawView();
}

// Writes the limited size back into bounds, so the caller sees what was really applied. The
// minimum wins over the maximum: a TWindow needs 16 columns, and in an owner of 10 the upper bound
// is raised to 16, because std::clamp is undefined when its low end exceeds its high end.
void TView::locate(TRect& bounds) {
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    bounds.b.x =
        bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, minLim.x, std::max(minLim.x, maxLim.x));
    bounds.b.y =
        bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, minLim.y, std::max(minLim.y, maxLim.y));
    // Unchanged bounds cost neither a virtual changeBounds call nor a repaint.
    if (bounds != getBounds())
        changeBounds(bounds);
}

void TView::growTo(int x, int y) {
    TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
    locate(r);
}

void TView::moveTo(int x, int y) {
    TRect r(x, y, x + size.x, y + size.y);
    locate(r);
}

// Stores the bounds without asking for a repaint. Inverted bounds give an empty view, not a
// negative size: (5,5)-(3,8) becomes 0 columns by 3 rows at (5,5).
void TView::setBounds(const TRect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
    size.x = std::max(size.x, 0);
    size.y = std::max(size.y, 0);
}

// Adds the view's own origin and then that of each owner: (0,0) in a view at (2,1), inside a
// window at (10,5) whose owner starts at (0,0), is (12,6) on the screen. makeLocal subtracts the
// same chain.
TPoint TView::makeGlobal(TPoint source) const {
    for (const TView* v = this; v != nullptr; v = v->owner)
        source += v->origin;
    return source;
}

TPoint TView::makeLocal(TPoint source) const {
    for (const TView* v = this; v != nullptr; v = v->owner)
        source -= v->origin;
    return source;
}

void TView::dragView(TEvent& event, uchar mode, const TRect& limits) {
    setState(sfDragging, True);
    // The mouse position is global and the origin is the owner's, but their difference stays
    // constant during the drag, so no conversion is needed. With origin (5,3) and a press at
    // (15,8) the grip is (-10,-5), and a move to (18,9) gives (8,4).
    const TPoint grip = origin - event.mouse.where;
    do {
        TPoint p = event.mouse.where + grip;
        // Keeps one column and one row within limits whatever the mode: a view 10 wide in limits 0
        // to 80 may start from -9 to 79. The flags below only narrow this range.
        p.x = std::min(std::max(p.x, limits.a.x - size.x + 1), limits.b.x - 1);
        p.y = std::min(std::max(p.y, limits.a.y - size.y + 1), limits.b.y - 1);
        if ((mode & dmLimitLoX) != 0)
            p.x = std::max(p.x, limits.a.x);
        if ((mode & dmLimitLoY) != 0)
            p.y = std::max(p.y, limits.a.y);
        if ((mode & dmLimitHiX) != 0)
            p.x = std::min(p.x, limits.b.x - size.x);
        if ((mode & dmLimitHiY) != 0)
            p.y = std::min(p.y, limits.b.y - size.y);
        // The size stays: a dialog larger than its owner is clipped, never shrunk.
        if (p != origin)
            changeBounds(TRect(p, p + size));
    } while (mouseEvent(event, evMouseMove));
    setState(sfDragging, False);
}

ushort TView::getHelpCtx() { return (state & sfDragging) != 0 ? 1 : helpCtx; }

Boolean TView::valid(ushort) { return True; }

ushort TView::dataSize() { return 0; }

void TView::getData(void*) {}

void TView::setData(void*) {}

void TView::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', palette::screen, size.x);
    writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView() { TScreen::invalidate(); }

void TView::paint() {
    if ((state & sfVisible) == 0)
        return;
    draw();
    paintShadow();
}

// The shadow lies outside the view, so it is clipped by the owner and not by the view's own clip.
// For a 20 by 4 view at (10,5) the right strip is columns 30 and 31 of rows 6 to 9, and the bottom
// strip is columns 12 to 29 of row 9. The right strip includes the corner, so no cell is darkened
// twice.
void TView::paintShadow() {
    if ((state & sfShadow) == 0 || owner == nullptr || palette::current().showMarkers)
        return;
    TRect clip = owner->getClipRect();
    TPoint ownerOrigin = owner->makeGlobal({0, 0});
    clip.move(ownerOrigin.x, ownerOrigin.y);
    TPoint a = makeGlobal({0, 0});
    for (int y = a.y + 1; y <= a.y + size.y; y++)
        for (int x = a.x + size.x; x < a.x + size.x + 2; x++)
            TScreen::shadeCell(x, y, clip);
    for (int x = a.x + 2; x < a.x + size.x; x++)
        TScreen::shadeCell(x, a.y + size.y, clip);
}

// Checks the visible flag of the view and of each owner, then the clip. Siblings lying on top are
// not considered; resetCursor looks for those itself.
Boolean TView::exposed() const {
    for (const TView* v = this; v != nullptr; v = v->owner)
        if ((v->state & sfVisible) == 0)
            return False;
    return !getClipRect().isEmpty();
}

// The clip is moved to screen coordinates to match the position passed to putCells. The rows in
// cells are w apart even where the clip cuts them short.
void TView::writeBuf(int x, int y, int w, int h, const TCell* cells) {
    TRect clip = getClipRect();
    TPoint g = makeGlobal({0, 0});
    clip.move(g.x, g.y);
    for (int row = 0; row < h; row++)
        TScreen::putCells(g.x + x, g.y + y + row, cells + row * w, w, clip);
}

// b holds a single row, which is repeated on each of the h rows.
void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& b) {
    w = std::min(w, maxViewWidth);
    TRect clip = getClipRect();
    TPoint g = makeGlobal({0, 0});
    clip.move(g.x, g.y);
    for (int row = 0; row < h; row++)
        TScreen::putCells(g.x + x, g.y + y + row, b.cells(), w, clip);
}

void TView::writeChar(int x, int y, char c, uchar attr, int count) {
    TDrawBuffer b;
    b.moveChar(0, c, attr, count);
    writeLine(x, y, count, 1, b);
}

void TView::writeStr(int x, int y, const char* str, uchar attr) {
    TDrawBuffer b;
    int n = b.moveStr(0, str, attr);
    writeLine(x, y, n, 1, b);
}

void TView::setCursor(int x, int y) {
    cursor = {x, y};
    drawView();
}

void TView::resetCursor() {
    // Both flags must be set, hence the comparison with the whole mask. The cursor must also lie
    // in the visible part of the view, or it would appear outside the clip.
    if ((state & (sfCursorVis | sfFocused)) != (sfCursorVis | sfFocused) || !exposed() ||
        !getClipRect().contains(cursor)) {
        TScreen::setCursor({0, 0}, false, false);
        return;
    }
    // The search below has to climb, because a window that covers this view's window is a sibling
    // of an owner and not of the view.
    TPoint where = makeGlobal(cursor);
    // A view inserted later than this one or one of its owners lies on top of it.
    for (const TView* p = this; p->owner != nullptr; p = p->owner)
        for (const TView* above = p->nextView(); above != nullptr; above = above->nextView())
            if ((above->state & sfVisible) != 0 && above->mouseInView(where)) {
                TScreen::setCursor(where, false, false);
                return;
            }
    TScreen::setCursor(where, true, (state & sfCursorIns) != 0);
}

void TView::showCursor() { setState(sfCursorVis, True); }

void TView::hideCursor() { setState(sfCursorVis, False); }

void TView::normalCursor() { setState(sfCursorIns, False); }

void TView::blockCursor() { setState(sfCursorIns, True); }

// A click on an unselected view tries to focus it. The event is left for further handling only if
// that succeeds and ofFirstClick is set; otherwise the click is used up by the selection. An
// override that calls this first must look at event.what again afterwards.
void TView::handleEvent(TEvent& event) {
    if (event.what == evMouseDown && (state & (sfSelected | sfDisabled)) == 0 &&
        (options & ofSelectable) != 0)
        if (!focus() || (options & ofFirstClick) == 0)
            clearEvent(event);
}

void TView::clearEvent(TEvent& event) {
    event.what = evNothing;
    event.message.infoPtr = this;
}

void TView::getEvent(TEvent& event) {
    if (owner != nullptr)
        owner->getEvent(event);
    else
        event.what = evNothing;
}

void TView::putEvent(TEvent& event) {
    if (owner != nullptr)
        owner->putEvent(event);
}

// Events outside the mask are dropped while waiting, except the release that ends the wait. The
// owner chain must go on delivering events, since nothing else leaves the loop.
Boolean TView::mouseEvent(TEvent& event, ushort mask) {
    do
        getEvent(event);
    while ((event.what & (mask | evMouseUp)) == 0);
    return event.what != evMouseUp;
}

Boolean TView::commandEnabled(ushort) { return True; }

void TView::setState(ushort aState, Boolean enable) {
    if (enable)
        state |= aState;
    else
        state &= ~aState;
    if (owner == nullptr)
        return;
    // The switch compares the whole argument, so sfVisible and sfFocused get their special
    // handling only when passed alone; a combination of flags just repaints.
    switch (aState) {
    case sfVisible:
        // A view becomes exposed along with its visibility only inside an exposed owner. The
        // nested call takes the default branch, so it does not recurse further.
        if ((owner->state & sfExposed) != 0)
            setState(sfExposed, enable);
        if ((options & ofSelectable) != 0)
            owner->resetCurrent();
        drawView();
        break;
    case sfFocused:
        drawView();
        // Sent after the flag has changed, so receivers that ask the view for its state see the
        // new one.
        message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
        break;
    default: drawView(); break;
    }
}

Boolean TView::getState(ushort aState) const { return (state & aState) == aState; }

void TView::select() {
    if ((options & ofSelectable) == 0)
        return;
    if ((options & ofTopSelect) != 0)
        makeFirst();
    else if (owner != nullptr)
        owner->setCurrent(this, normalSelect);
}

// Works from the outermost owner inwards: each owner must get the focus before this view may ask
// for it. The owner's current view can refuse to give it up if it has ofValidate, and one refusal
// makes the whole call False. A selected or modal view answers True at once, which also ends the
// climb.
Boolean TView::focus() {
    Boolean result = True;
    if ((state & (sfSelected | sfModal)) == 0 && owner != nullptr) {
        result = owner->focus();
        if (result) {
            TView* cur = owner->current;
            if (cur == nullptr || (cur->options & ofValidate) == 0 || cur->valid(cmReleasedFocus))
                select();
            else
                return False;
        }
    }
    return result;
}

void TView::show() {
    if ((state & sfVisible) == 0)
        setState(sfVisible, True);
}

void TView::hide() {
    if ((state & sfVisible) != 0)
        setState(sfVisible, False);
}

ushort TView::execute() { return cmCancel; }

void TView::endModal(ushort command) {
    TView* top = TopView();
    // The test against this stops a modal view from calling itself endlessly. Without a modal view
    // the command is dropped.
    if (top != nullptr && top != this)
        top->endModal(command);
}

// TheTopView takes precedence; without it the nearest modal view on the owner chain, this one
// included, is used, or null if there is none.
TView* TView::TopView() {
    if (TheTopView != nullptr)
        return TheTopView;
    TView* p = this;
    while (p != nullptr && (p->state & sfModal) == 0)
        p = p->owner;
    return p;
}

void TView::makeFirst() {
    if (owner == nullptr)
        return;
    TGroup* o = owner;
    const auto& views = o->subviews();
    if (!views.empty() && views.back() == this)
        return;
    TView* cur = o->current;
    // Noted before the removal, since taking the view out can change the owner's current view.
    // Inserting it again puts it at the end of the list, which is the top.
    bool wasCurrent = cur == this;
    o->remove(this);
    o->insert(this);
    if (wasCurrent || (options & ofSelectable) != 0)
        o->setCurrent(this, normalSelect);
}

TView* TView::nextView() const {
    if (owner == nullptr)
        return nullptr;
    const auto& views = owner->subviews();
    int i = owner->indexOf(this);
    return i >= 0 && i + 1 < int(views.size()) ? views[i + 1] : nullptr;
}

TView* TView::prevView() const {
    if (owner == nullptr)
        return nullptr;
    int i = owner->indexOf(this);
    return i > 0 ? owner->subviews()[i - 1] : nullptr;
}

TStreamable* TView::build() { return new TView(streamableInit); }

// read must take the fields in this same order and width. Coordinates are cut to 16 bits, so they
// survive only from -32768 to 32767; -3 is written as 65533, and the cast to short in read turns
// it back into -3.
void TView::write(opstream& os) {
    os.writeWord(ushort(origin.x));
    os.writeWord(ushort(origin.y));
    os.writeWord(ushort(size.x));
    os.writeWord(ushort(size.y));
    os.writeWord(ushort(cursor.x));
    os.writeWord(ushort(cursor.y));
    os.writeByte(growMode);
    os.writeByte(dragMode);
    os.writeWord(helpCtx);
    os.writeWord(state);
    os.writeWord(options);
    os.writeWord(eventMask);
}

void* TView::read(ipstream& is) {
    origin.x = short(is.readWord());
    origin.y = short(is.readWord());
    size.x = short(is.readWord());
    size.y = short(is.readWord());
    cursor.x = short(is.readWord());
    cursor.y = short(is.readWord());
    growMode = is.readByte();
    dragMode = is.readByte();
    helpCtx = is.readWord();
    state = is.readWord();
    options = is.readWord();
    eventMask = is.readWord();
    // The owner is not part of the stream; whoever takes in the view has to set it.
    owner = nullptr;
    return this;
}

// Calls the receiver directly, without queueing, so its reaction is complete on return. A null
// result means that nobody cleared the event, or that there was no receiver.
void* message(TView* receiver, ushort what, ushort command, void* infoPtr) {
    if (receiver == nullptr)
        return nullptr;
    TEvent event;
    event.what = what;
    event.message.command = command;
    event.message.infoPtr = infoPtr;
    receiver->handleEvent(event);
    return event.what == evNothing ? event.message.infoPtr : nullptr;
}
