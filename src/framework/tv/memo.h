// TMemo: a multi-line text field over a fixed buffer.
#pragma once

#include "tv/editkeys.h"
#include "tv/textbuffer.h"
#include "tv/textundo.h"
#include "tv/views.h"

class TScrollBar;
class TIndicator;

class TMemo : public TView {
public:
    // No indicator is shown: aIndicator must be null.
    TMemo(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
          TIndicator* aIndicator, ushort aBufSize);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void changeBounds(const TRect& bounds) override;
    void shutDown() override;
    // cmValid: False when the buffer could not be allocated.
    Boolean valid(ushort command) override;

    // A 16-bit length, then bufSize bytes: the text, zero-filled after it.
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;

    static const char* const name;
    static TStreamable* build();

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    ushort bufSize;
    int curPtr = 0;
    int selStart = 0;
    int selEnd = 0;
    // The line and column shown in the top left corner.
    TPoint delta;

protected:
    explicit TMemo(StreamableInit);
    const char* streamableName() const override { return name; }
    // The text goes with the memo; the links to its scroll bars do not.
    void* read(ipstream& is) override;
    void write(opstream& os) override;

private:
    Boolean hasSelection() const { return selStart < selEnd; }
    // False for keys the memo leaves to its owner.
    Boolean handleKey(const TEvent& event);
    Boolean perform(EditCommand command, Boolean extend);
    void handleMouse(TEvent& event);
    int posAtMouse(const TEvent& event) const;

    // A move of the cursor; with extend, the selection follows it from its anchor.
    void moveCursor(int p, Boolean extend);
    // Selects from .. to with the cursor at one end, the anchor at the other.
    void setSelection(int from, int to, Boolean cursorAtStart);
    // Replaces from .. to with as much of source as fits and puts the cursor after it.
    // False, changing nothing, when an insertion finds no room at all.
    Boolean edit(int from, int to, const char* source, int count);
    // The selection where there is one, else from .. to.
    void deleteSelectionOr(int from, int to);
    void insertText(const char* s, int count);
    void typeChar(char c);
    void newLine();
    void copySelection();
    void cutSelection();
    void paste();
    void undo();

    Boolean cursorVisible() const;
    // Scrolls as little as shows the cursor, or puts it in the middle of the view.
    void trackCursor(Boolean centre = False);
    int lineLimit() const;
    // Puts the view's cursor on curPtr; every change of curPtr or delta ends here.
    void placeCursor();
    void updateScrollBars();
    // A new text: the cursor at its start, nothing selected, nothing to undo.
    void resetEditing();

    TTextBuffer buffer;
    int anchor = 0;
    TEditKeys keys;
    TTextUndo lastEdit;
    // After Ctrl-K B every move extends the selection, until an edit or Ctrl-K H.
    Boolean selecting = False;
    // Enter repeats the blanks that start the line.
    Boolean autoIndent = False;
};
