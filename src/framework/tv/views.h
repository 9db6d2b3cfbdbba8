// TView: the rectangle on the screen that draws itself and handles events.
#pragma once

#include "tv/drawbuf.h"
#include "tv/events.h"
#include "tv/objects.h"
#include "tv/stream.h"

// State flags
constexpr ushort sfVisible = 0x001, sfCursorVis = 0x002, sfCursorIns = 0x004, sfShadow = 0x008,
                 sfActive = 0x010, sfSelected = 0x020, sfFocused = 0x040, sfDragging = 0x080,
                 sfDisabled = 0x100, sfModal = 0x200, sfDefault = 0x400, sfExposed = 0x800;

// Option flags
constexpr ushort ofSelectable = 0x001, ofTopSelect = 0x002, ofFirstClick = 0x004, ofFramed = 0x008,
                 ofPreProcess = 0x010, ofPostProcess = 0x020, ofBuffered = 0x040,
                 ofTileable = 0x080, ofCenterX = 0x100, ofCenterY = 0x200, ofCentered = 0x300,
                 ofValidate = 0x400;

// Grow modes
constexpr uchar gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08,
                gfGrowAll = 0x0F, gfGrowRel = 0x10;

// Drag modes
constexpr uchar dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10, dmLimitLoY = 0x20,
                dmLimitHiX = 0x40, dmLimitHiY = 0x80, dmLimitAll = 0xF0;

class TGroup;

class TView : public TObject, public TStreamable {
public:
    enum phaseType { phFocused, phPreProcess, phPostProcess };
    enum selectMode { normalSelect, enterSelect, leaveSelect };

    explicit TView(const TRect& bounds);
    ~TView() override;

    // Geometry
    virtual void sizeLimits(TPoint& min, TPoint& max);
    TRect getBounds() const;
    TRect getExtent() const;
    // The part of the view that its owners let show, in the view's own coordinates.
    TRect getClipRect() const;
    Boolean mouseInView(TPoint mouse) const;
    Boolean containsMouse(const TEvent& event) const;
    void locate(TRect& bounds);
    virtual void calcBounds(TRect& bounds, TPoint delta);
    virtual void changeBounds(const TRect& bounds);
    void growTo(int x, int y);
    void moveTo(int x, int y);
    void setBounds(const TRect& bounds);
    TPoint makeGlobal(TPoint source) const;
    TPoint makeLocal(TPoint source) const;
    // Moves the view with the mouse while the button that event pressed is held, keeping it
    // within limits (the owner's coordinates) as mode's dmLimit flags say; at least one cell
    // always stays inside.
    void dragView(TEvent& event, uchar mode, const TRect& limits);

    // Help
    virtual ushort getHelpCtx();

    // Validation and data transfer
    virtual Boolean valid(ushort command);
    virtual ushort dataSize();
    virtual void getData(void* rec);
    virtual void setData(void* rec);

    // Drawing. draw() paints the view; drawView() asks for a repaint.
    virtual void draw();
    void drawView();
    // Paints the view, its subviews and its shadow into the screen's back buffer.
    virtual void paint();
    // Darkens the cells under the view's shadow, 2 columns right and 1 row down.
    void paintShadow();
    Boolean exposed() const;
    // Writes w * h cells, row by row.
    void writeBuf(int x, int y, int w, int h, const TCell* cells);
    void writeLine(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeChar(int x, int y, char c, uchar attr, int count);
    void writeStr(int x, int y, const char* str, uchar attr);

    // Cursor. A view moves its cursor with setCursor whenever what it shows moves it; after
    // painting, the screen asks resetCursor to show the focused view's cursor or hide it.
    void setCursor(int x, int y);
    virtual void resetCursor();
    void showCursor();
    void hideCursor();
    void normalCursor();
    void blockCursor();

    // Events
    virtual void handleEvent(TEvent& event);
    void clearEvent(TEvent& event);
    virtual void getEvent(TEvent& event);
    virtual void putEvent(TEvent& event);
    // Reads events until one in mask arrives; False when the mouse button went up.
    Boolean mouseEvent(TEvent& event, ushort mask);
    Boolean commandEnabled(ushort command);

    // State
    virtual void setState(ushort aState, Boolean enable);
    Boolean getState(ushort aState) const;
    void select();
    Boolean focus();
    void show();
    void hide();
    void enable() { setState(sfDisabled, False); }
    void disable() { setState(sfDisabled, True); }

    // Modal runs
    virtual ushort execute();
    virtual void endModal(ushort command);
    TView* TopView();
    // Puts the view on top of its siblings.
    void makeFirst();

    // Neighbours in the owner's insertion order (null at the ends)
    TView* nextView() const;
    TView* prevView() const;

    void shutDown() override;

    // Streams
    static const char* const name;
    static TStreamable* build();

    TGroup* owner = nullptr;
    TPoint origin;
    TPoint size;
    TPoint cursor;
    uchar growMode = 0;
    uchar dragMode = dmLimitLoY;
    ushort helpCtx = hcNoContext;
    ushort state = sfVisible;
    ushort options = 0;
    ushort eventMask = evMouseDown | evKeyDown | evCommand;

protected:
    explicit TView(StreamableInit);
    const char* streamableName() const override { return name; }
    void* read(ipstream& is) override;
    void write(opstream& os) override;
};

// The view running modally at the moment, set by execView.
extern TView* TheTopView;

// Sends an event straight to a view; returns the infoPtr of whoever cleared it, else null.
void* message(TView* receiver, ushort what, ushort command, void* infoPtr);
