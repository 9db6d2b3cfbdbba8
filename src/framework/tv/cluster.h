// Clusters: check boxes and radio buttons laid out column by column.
#pragma once

#include "tv/views.h"

#include <string>
#include <vector>

// One item of a chain of texts; the cluster built from a chain takes it over and frees it.
class TSItem {
public:
    // Keeps a heap copy of aValue (null stays null).
    TSItem(const char* aValue, TSItem* aNext);
    ~TSItem();
    TSItem(const TSItem&) = delete;
    TSItem& operator=(const TSItem&) = delete;

    const char* value;
    TSItem* next;
};

class TCluster : public TView {
public:
    TCluster(const TRect& bounds, TSItem* aStrings);

    // The data is the 16-bit value.
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;

    virtual Boolean mark(int item) = 0;
    virtual void press(int item) = 0;
    // Called when the arrow keys or a hot letter move the focus to item.
    virtual void movedTo(int item);

protected:
    // Draws every item as icon (its mark at icon position 2) followed by its text.
    void drawBox(const char* icon, char marker);
    void focusItem(int item);
    int itemCount() const { return int(strings.size()); }

    ushort value = 0;
    int sel = 0;
    std::vector<std::string> strings;

private:
    int rows() const;
    int row(int item) const;
    int column(int item) const;
    // The item at p (view coordinates), or -1.
    int findSel(TPoint p) const;
    void moveSel(ushort keyCode);
    Boolean pressHotKey(TEvent& event);
    void trackMouse(TEvent& event);
};

class TCheckBoxes : public TCluster {
public:
    TCheckBoxes(const TRect& bounds, TSItem* aStrings) : TCluster(bounds, aStrings) {}

    void draw() override;
    // Bit n of the value is item n; the bits of no item are kept as they are.
    Boolean mark(int item) override;
    void press(int item) override;
};

class TRadioButtons : public TCluster {
public:
    TRadioButtons(const TRect& bounds, TSItem* aStrings) : TCluster(bounds, aStrings) {}

    void draw() override;
    // The value is the index of the marked item.
    Boolean mark(int item) override;
    void press(int item) override;
    void movedTo(int item) override;
    void setData(void* rec) override;
};
