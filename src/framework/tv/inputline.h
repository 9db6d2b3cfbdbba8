// TInputLine: a one-line text field that scrolls sideways.
#pragma once

#include "tv/views.h"

#include <string>

class TInputLine : public TView {
public:
    // The text holds at most aMaxLen - 1 characters and its NUL.
    TInputLine(const TRect& bounds, int aMaxLen);
    ~TInputLine() override;

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

    // The whole buffer of maxLen + 1 bytes.
    ushort dataSize() override;
    void getData(void* rec) override;
    // Takes maxLen bytes, terminates them and selects all.
    void setData(void* rec) override;

    // True: selects the whole text with the cursor at its end; False: no selection,
    // cursor at the start.
    void selectAll(Boolean enable);

    static const char* const name;
    static TStreamable* build();

    char* data;
    int maxLen;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;

protected:
    explicit TInputLine(StreamableInit);
    // Whether a typed or pasted c may go in where the cursor and the selection are now.
    virtual Boolean takesChar(uchar /*c*/) const { return True; }
    const char* streamableName() const override { return name; }
    void* read(ipstream& is) override;
    void write(opstream& os) override;

private:
    int textLength() const;
    Boolean canScroll(int delta) const;
    // The text position under the mouse, and which way the mouse asks to scroll.
    int mousePos(const TEvent& event) const;
    int mouseDelta(const TEvent& event) const;
    void handleMouse(TEvent& event);
    // False for keys the line leaves to its owner.
    Boolean handleKey(const TEvent& event);
    void deleteSelect();
    void insertChar(char c);
    void copySelection();
    // Inserts text in the code page's bytes, as the clipboard holds it.
    void paste(const std::string& text);
    void adjustSelectBlock();
    void scrollToCursor();
    // Puts the view's cursor on curPos; every change of the text's place ends here.
    void placeCursor();
    int prevWord(int pos) const;
    int nextWord(int pos) const;

    int anchor = 0;
};
