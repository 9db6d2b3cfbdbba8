/*
 * Keeps an ordered list of subviews, whose order decides stacking, painting, tabbing and data
 * layout. Events come in through execute or an owner's call and are routed by kind: by focus, by
 * mouse position, or to all subviews. One subview at most is current, and focus and help context
 * follow it. Since handlers may change the list, loops that call out to event handling, painting,
 * resizing or validation walk a copy.
 */
#include "tv/group.h"

#include "tv/screen.h"

#include <algorithm>

const char* const TGroup::name = "TGroup";

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    options |= ofSelectable;
    // Accepts all event kinds, because the group must receive whatever its subviews may want.
    eventMask = 0xFFFF;
}

TGroup::TGroup(StreamableInit) : TView(streamableInit) {}

TGroup::~TGroup() { destroySubviews(); }

void TGroup::shutDown() {
    destroySubviews();
    TView::shutDown();
}

// Runs from both shutDown and the destructor; a second run finds the list empty and does nothing.
void TGroup::destroySubviews() {
    current = nullptr;
    // Topmost first, each let go before it is destroyed, so that its shut-down does not
    // reach back into the group.
    while (!children.empty()) {
        TView* p = children.back();
        children.pop_back();
        p->owner = nullptr;
        TObject::destroy(p);
    }
}

void TGroup::insert(TView* p) { insertBefore(p, nullptr); }

void TGroup::insertBefore(TView* p, TView* target) {
    // A view that already has an owner is ignored, so it can never sit in two groups, and a target
    // must belong to this group.
    if (p == nullptr || p->owner != nullptr || (target != nullptr && target->owner != this))
        return;
    if ((p->options & ofCenterX) != 0)
        p->origin.x = (size.x - p->size.x) / 2;
    if ((p->options & ofCenterY) != 0)
        p->origin.y = (size.y - p->size.y) / 2;
    ushort saveState = p->state;
    // The view is linked while hidden and shown again only once its owner is set; one that was
    // hidden before stays hidden.
    p->hide();
    auto at =
        target == nullptr ? children.end() : std::find(children.begin(), children.end(), target);
    children.insert(at, p);
    p->owner = this;
    if ((saveState & sfVisible) != 0)
        p->show();
    if ((state & sfActive) != 0)
        p->setState(sfActive, True);
    drawView();
}

// Unlinks the view without destroying it, so the caller owns it again. If it was current, it loses
// focus and selection first and no successor is chosen.
void TGroup::remove(TView* p) {
    auto it = std::find(children.begin(), children.end(), p);
    if (it == children.end())
        return;
    if (current == p) {
        if ((state & sfFocused) != 0)
            p->setState(sfFocused, False);
        p->setState(sfSelected, False);
        current = nullptr;
    }
    children.erase(it);
    p->owner = nullptr;
    drawView();
}

int TGroup::indexOf(const TView* p) const {
    auto it = std::find(children.begin(), children.end(), p);
    return it == children.end() ? -1 : int(it - children.begin());
}

// Moves focus and selection from the old current view to the new one. With enterSelect the old
// view stays selected, and with leaveSelect the new one is not selected again; execView uses the
// two as a pair. The current field changes last, so the state calls still see the old view there.
void TGroup::setCurrent(TView* p, selectMode mode) {
    if (current == p)
        return;
    if (current != nullptr && (state & sfFocused) != 0)
        current->setState(sfFocused, False);
    if (mode != enterSelect && current != nullptr)
        current->setState(sfSelected, False);
    if (mode != leaveSelect && p != nullptr)
        p->setState(sfSelected, True);
    if ((state & sfFocused) != 0 && p != nullptr)
        p->setState(sfFocused, True);
    current = p;
}

TView* TGroup::findNext(Boolean forwards) const {
    int n = int(children.size());
    if (n == 0)
        return nullptr;
    // Without a current view, the search starts where its first step wraps to the top view for
    // forwards, or to the bottom one otherwise.
    int start = current != nullptr ? indexOf(current) : (forwards ? 0 : n - 1);
    int i = start;
    do {
        // Forwards means a lower index: with three views and index 0 current, it tries 2 and then
        // 1, while the other direction tries 1 and then 2.
        i = forwards ? (i + n - 1) % n : (i + 1) % n;
        TView* p = children[i];
        if ((p->state & (sfVisible | sfDisabled)) == sfVisible && (p->options & ofSelectable) != 0)
            return p == current ? nullptr : p;
    } while (i != start);
    return nullptr;
}

void TGroup::selectNext(Boolean forwards) {
    if (TView* p = findNext(forwards))
        p->select();
}

Boolean TGroup::focusNext(Boolean forwards) {
    TView* p = findNext(forwards);
    // Having nowhere to go counts as success; otherwise the result tells whether the view took the
    // focus.
    return p != nullptr ? p->focus() : True;
}

void TGroup::resetCurrent() {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TView* p = *it;
        if ((p->state & sfVisible) != 0 && (p->options & ofSelectable) != 0) {
            setCurrent(p, normalSelect);
            return;
        }
    }
    setCurrent(nullptr, normalSelect);
}

// Handles events until endModal stores a nonzero command, then asks valid about it. A refusal
// resets endState and the loop goes on, so a subview can keep the group open.
ushort TGroup::execute() {
    do {
        endState = 0;
        do {
            TEvent event;
            getEvent(event);
            handleEvent(event);
            if (event.what != evNothing)
                eventError(event);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

// Runs a view modally and returns the command that ended it. A view without an owner is inserted
// for the run and removed afterwards, but not destroyed.
ushort TGroup::execView(TView* p) {
    if (p == nullptr)
        return cmCancel;
    ushort saveOptions = p->options;
    TGroup* saveOwner = p->owner;
    TView* saveTopView = TheTopView;
    TView* saveCurrent = current;
    TheTopView = p;
    // Keeps findNext and resetCurrent from choosing the modal view during the run.
    p->options &= ~ofSelectable;
    p->setState(sfModal, True);
    setCurrent(p, enterSelect);
    if (saveOwner == nullptr)
        insert(p);
    ushort result = p->execute();
    if (saveOwner == nullptr)
        remove(p);
    // The earlier view was never deselected, so this gives back the focus without selecting it a
    // second time.
    setCurrent(saveCurrent, leaveSelect);
    p->setState(sfModal, False);
    p->options = saveOptions;
    TheTopView = saveTopView;
    return result;
}

void TGroup::endModal(ushort command) {
    if ((state & sfModal) != 0)
        endState = command;
    else
        TView::endModal(command);
}

void TGroup::eventError(TEvent& event) {
    if (owner != nullptr)
        owner->eventError(event);
}

namespace {
// Decides whether a view gets the event in this phase. Disabled views miss mouse, key and command
// events but still get broadcasts. An event already set to evNothing matches no mask, so
// consumption stops further delivery.
void deliver(TView* p, TEvent& event, TView::phaseType phase) {
    if (p == nullptr)
        return;
    if ((p->state & sfDisabled) != 0 && (event.what & (positionalEvents | focusedEvents)) != 0)
        return;
    if (phase == TView::phPreProcess && (p->options & ofPreProcess) == 0)
        return;
    if (phase == TView::phPostProcess && (p->options & ofPostProcess) == 0)
        return;
    if ((event.what & p->eventMask) != 0)
        p->handleEvent(event);
}
} // namespace

// Keys and commands pass through three phases: views with ofPreProcess, the current view, then
// views with ofPostProcess. Mouse events go to the topmost view under the pointer, and other kinds
// to each subview.
void TGroup::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Handlers may insert or remove views, so walk a copy, topmost first.
    std::vector<TView*> views(children.rbegin(), children.rend());
    // Compares pointers without following them, so it also works for a view destroyed by an
    // earlier handler.
    auto stillHere = [this](TView* p) { return indexOf(p) >= 0; };
    if ((event.what & focusedEvents) != 0) {
        phase = phPreProcess;
        for (TView* p : views)
            if (stillHere(p))
                deliver(p, event, phase);
        phase = phFocused;
        deliver(current, event, phase);
        phase = phPostProcess;
        for (TView* p : views)
            if (stillHere(p))
                deliver(p, event, phase);
    } else {
        phase = phFocused;
        if ((event.what & positionalEvents) != 0) {
            for (TView* p : views)
                if (p->containsMouse(event)) {
                    deliver(p, event, phase);
                    // Ends the search even if the view ignored the event, so nothing beneath it
                    // receives the click.
                    break;
                }
        } else {
            for (TView* p : views)
                if (stillHere(p))
                    deliver(p, event, phase);
        }
    }
    phase = phFocused;
}

void TGroup::changeBounds(const TRect& bounds) {
    // Must be taken before setBounds replaces the size. Growing from 80x25 to 100x30 gives (20,
    // 5); a mere move gives zero and leaves the subviews alone.
    TPoint d = (bounds.b - bounds.a) - size;
    setBounds(bounds);
    if (d.x != 0 || d.y != 0)
        for (TView* p : std::vector<TView*>(children)) {
            TRect r;
            p->calcBounds(r, d);
            p->changeBounds(r);
        }
    drawView();
}

void TGroup::draw() {}

void TGroup::resetCursor() {
    if (current != nullptr)
        current->resetCursor();
    else
        TScreen::setCursor({0, 0}, false, false);
}

void TGroup::paint() {
    if ((state & sfVisible) == 0)
        return;
    draw();
    // Insertion order paints later views over earlier ones.
    for (TView* p : std::vector<TView*>(children))
        p->paint();
    paintShadow();
}

ushort TGroup::dataSize() {
    ushort total = 0;
    for (TView* p : children)
        total += p->dataSize();
    return total;
}

// The record needs dataSize() bytes. Input lines built with lengths 11 and 6 take 17 bytes, the
// second at offset 11, so reordering subviews changes the layout.
void TGroup::getData(void* rec) {
    char* at = static_cast<char*>(rec);
    for (TView* p : children) {
        p->getData(at);
        at += p->dataSize();
    }
}

void TGroup::setData(void* rec) {
    char* at = static_cast<char*>(rec);
    for (TView* p : children) {
        p->setData(at);
        at += p->dataSize();
    }
}

Boolean TGroup::valid(ushort command) {
    // Leaving the focus concerns just the current view, and only if it has ofValidate.
    if (command == cmReleasedFocus) {
        if (current != nullptr && (current->options & ofValidate) != 0)
            return current->valid(command);
        return True;
    }
    for (TView* p : std::vector<TView*>(children.rbegin(), children.rend()))
        if (indexOf(p) >= 0 && !p->valid(command))
            return False;
    return True;
}

void TGroup::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if ((aState & (sfActive | sfDragging)) != 0)
        for (TView* p : children)
            p->setState(aState, enable);
    if ((aState & sfFocused) != 0 && current != nullptr)
        current->setState(sfFocused, enable);
    // Hidden subviews are skipped, so exposure reaches visible ones alone.
    if ((aState & sfExposed) != 0)
        for (TView* p : children)
            if ((p->state & sfVisible) != 0)
                p->setState(sfExposed, enable);
}

ushort TGroup::getHelpCtx() {
    ushort h = hcNoContext;
    if (current != nullptr)
        h = current->getHelpCtx();
    // The group's own context is the fallback when the current view has none.
    if (h == hcNoContext)
        h = TView::getHelpCtx();
    return h;
}

TStreamable* TGroup::build() { return new TGroup(streamableInit); }
