// TMemo: a multi-line text field over a fixed buffer, and the text core it edits.
#pragma once

#include "tv/views.h"

#include <memory>

class TScrollBar;
class TIndicator;

// Text in a buffer of fixed capacity. CR LF, a lone CR and a lone LF each end a line;
// positions are byte offsets, and one byte takes one column.
class TTextBuffer {
public:
    explicit TTextBuffer(int aCapacity);

    Boolean allocated() const { return text != nullptr; }
    int capacity() const { return text != nullptr ? cap : 0; }
    int length() const { return len; }
    const char* data() const { return text.get(); }
    char at(int p) const { return text[p]; }

    void assign(const char* source, int count);
    // Replaces from .. to with count bytes of source; False, changing nothing, when the
    // result would not fit.
    Boolean replace(int from, int to, const char* source, int count);

    // The length of the line break at p: 2 for CR LF, 1 for a lone CR or LF, else 0.
    int breakLength(int p) const;
    int lineStart(int p) const;
    int lineEnd(int p) const;
    int nextLineStart(int p) const;
    int prevChar(int p) const;
    int nextChar(int p) const;
    int lineOf(int p) const;
    int lineCount() const { return lineOf(len) + 1; }
    int longestLine() const;
    // The start of line n (the last line for n beyond it).
    int lineAt(int n) const;
    // The position of a column within the line that starts at start.
    int atColumn(int start, int col) const;
    // The same column count lines further (count < 0: back).
    int lineMove(int p, int count) const;

private:
    std::unique_ptr<char[]> text;
    int cap;
    int len = 0;
};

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
    // The key after Ctrl-Q; False for one the prefix does not know.
    Boolean handleQuickKey(const TEvent& event, Boolean extend);
    void handleMouse(TEvent& event);
    int posAtMouse(const TEvent& event) const;
    void moveCursor(int p, Boolean extend);
    void insertText(const char* s, int count);
    void deleteRange(int from, int to);
    void typeChar(char c);
    Boolean cursorVisible() const;
    // Scrolls as little as shows the cursor, or puts it in the middle of the view.
    void trackCursor(Boolean centre = False);
    int lineLimit() const;
    // Puts the view's cursor on curPtr; every change of curPtr or delta ends here.
    void placeCursor();
    void updateScrollBars();

    TTextBuffer buffer;
    int anchor = 0;
    // Ctrl-Q was pressed: the next key is one of the prefix's.
    Boolean quickPrefix = False;
};
