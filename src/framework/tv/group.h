// TGroup: a view that owns subviews, routes events to them and runs modal views.
#pragma once

#include "tv/views.h"

#include <vector>

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;
    void shutDown() override;

    // Subviews in insertion order: the later ones lie on top of the earlier.
    void insert(TView* p);
    void insertBefore(TView* p, TView* target);
    void remove(TView* p);
    const std::vector<TView*>& subviews() const { return children; }
    int indexOf(const TView* p) const;

    // Focus
    void setCurrent(TView* p, selectMode mode);
    // False: on to the next selectable view in insertion order; True: back. Both wrap.
    void selectNext(Boolean forwards);
    Boolean focusNext(Boolean forwards);
    TView* findNext(Boolean forwards) const;
    void resetCurrent();

    // Modal runs
    ushort execute() override;
    ushort execView(TView* p);
    void endModal(ushort command) override;
    virtual void eventError(TEvent& event);

    void handleEvent(TEvent& event) override;
    void changeBounds(const TRect& bounds) override;
    void paint() override;
    void draw() override;
    // The current view shows its cursor; a group without one shows none.
    void resetCursor() override;

    // Data transfer walks the subviews in insertion order.
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    // Asks every subview, the last inserted first.
    Boolean valid(ushort command) override;
    void setState(ushort aState, Boolean enable) override;
    ushort getHelpCtx() override;

    static const char* const name;
    static TStreamable* build();

    TView* current = nullptr;
    phaseType phase = phFocused;
    ushort endState = 0;

protected:
    explicit TGroup(StreamableInit);
    const char* streamableName() const override { return name; }

private:
    void destroySubviews();

    std::vector<TView*> children;
};
