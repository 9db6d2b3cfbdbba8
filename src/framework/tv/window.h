// TWindow and TDialog: framed groups.
#pragma once

#include "tv/frame.h"
#include "tv/group.h"

// Window flags
constexpr uchar wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
constexpr short wnNoNumber = 0;

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, const char* aTitle, short aNumber);
    ~TWindow() override;
    // Clears frame before the group is taken down.
    void shutDown() override;

    // Treat the window as gone after this call unless valid(cmClose) refused.
    virtual void close();
    // The result belongs to the window and may be null; the base version ignores maxSize.
    virtual const char* getTitle(short maxSize);
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    static TFrame* initFrame(TRect r);

    static const char* const name;
    static TStreamable* build();

    uchar flags = wfMove | wfGrow | wfClose | wfZoom;
    short number;
    // Owned by the window and freed with delete[], so a replacement must come from new[] as well.
    char* title = nullptr;
    // One of the subviews, not deleted through this pointer. It is null after the stream
    // constructor.
    TFrame* frame = nullptr;

protected:
    explicit TWindow(StreamableInit);
    const char* streamableName() const override { return name; }
};

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, const char* aTitle);
    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TDialog(StreamableInit);
    const char* streamableName() const override { return name; }
};
