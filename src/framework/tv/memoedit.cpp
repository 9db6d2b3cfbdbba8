// The memo's editing: its keys' commands, the selection, the clipboard and undo.
#include "tv/clipboard.h"
#include "tv/memo.h"

#include <algorithm>
#include <string>

// Commands come first, so a control code reaches the test below only if no command claims it, and
// is then left to the owner. Anything from the space upwards is typed as text.
Boolean TMemo::handleKey(const TEvent& event) {
    Boolean extend = selecting || (event.keyDown.controlKeyState & kbShift) != 0;
    EditCommand command = keys.command(event.keyDown.keyCode);
    if (command != EditCommand::none)
        return perform(command, extend);
    if (event.keyDown.charScan.charCode < ' ')
        return False;
    typeChar(char(event.keyDown.charScan.charCode));
    return True;
}

// Answers True for every command but none, even if nothing changed, so the key is used up.
Boolean TMemo::perform(EditCommand command, Boolean extend) {
    // One line of the old page stays in view: a height of 10 moves by 9.
    int page = std::max(size.y - 1, 1);
    switch (command) {
    case EditCommand::none: return False;
    case EditCommand::prefix:
    // Both do nothing here, yet the key is consumed and does not reach the owner.
    case EditCommand::search: break;
    case EditCommand::charLeft: moveCursor(buffer.prevChar(curPtr), extend); break;
    case EditCommand::charRight: moveCursor(buffer.nextChar(curPtr), extend); break;
    case EditCommand::wordLeft: moveCursor(buffer.prevWord(curPtr), extend); break;
    case EditCommand::wordRight: moveCursor(buffer.nextWord(curPtr), extend); break;
    case EditCommand::lineUp: moveCursor(buffer.lineMove(curPtr, -1), extend); break;
    case EditCommand::lineDown: moveCursor(buffer.lineMove(curPtr, 1), extend); break;
    // The view follows the cursor as for any move: it scrolls only when the cursor leaves it.
    case EditCommand::pageUp: moveCursor(buffer.lineMove(curPtr, -page), extend); break;
    case EditCommand::pageDown: moveCursor(buffer.lineMove(curPtr, page), extend); break;
    case EditCommand::lineStart: moveCursor(buffer.lineStart(curPtr), extend); break;
    case EditCommand::lineEnd: moveCursor(buffer.lineEnd(curPtr), extend); break;
    case EditCommand::textStart: moveCursor(0, extend); break;
    case EditCommand::textEnd: moveCursor(buffer.length(), extend); break;
    case EditCommand::newLine: newLine(); break;
    // Where the two offsets are equal and nothing is selected, edit changes nothing.
    case EditCommand::backSpace: deleteSelectionOr(buffer.prevChar(curPtr), curPtr); break;
    case EditCommand::delChar: deleteSelectionOr(curPtr, buffer.nextChar(curPtr)); break;
    case EditCommand::delWordLeft: deleteSelectionOr(buffer.prevWord(curPtr), curPtr); break;
    case EditCommand::delWordRight: deleteSelectionOr(curPtr, buffer.nextWord(curPtr)); break;
    // The line deletes take the line whatever is selected, as in the classic editor.
    case EditCommand::delLine:
        // The range runs to the start of the next line, so the line break goes too; delToLineEnd
        // leaves it in place.
        edit(buffer.lineStart(curPtr), buffer.nextLineStart(curPtr), nullptr, 0);
        break;
    case EditCommand::delToLineStart: edit(buffer.lineStart(curPtr), curPtr, nullptr, 0); break;
    case EditCommand::delToLineEnd: edit(curPtr, buffer.lineEnd(curPtr), nullptr, 0); break;
    case EditCommand::undo: undo(); break;
    case EditCommand::insMode: setState(sfCursorIns, !getState(sfCursorIns)); break;
    case EditCommand::indentMode: autoIndent = !autoIndent; break;
    case EditCommand::copy: copySelection(); break;
    case EditCommand::cut: cutSelection(); break;
    case EditCommand::paste: paste(); break;
    case EditCommand::startSelect:
        // Drops the old selection and sets the anchor at the cursor, from where later moves
        // extend.
        setSelection(curPtr, curPtr, False);
        selecting = True;
        break;
    case EditCommand::hideSelect:
        setSelection(curPtr, curPtr, False);
        selecting = False;
        break;
    }
    return True;
}

void TMemo::moveCursor(int p, Boolean extend) {
    // A move ends the undo run, so later typing is undone separately.
    lastEdit.close();
    if (!extend) {
        setSelection(p, p, False);
        return;
    }
    // A selection starts from where the cursor was. From 10 a move to 4 selects 4 to 10 with the
    // cursor at 4; a further move to 12 keeps the anchor at 10 and selects 10 to 12.
    if (!hasSelection())
        anchor = curPtr;
    setSelection(std::min(anchor, p), std::max(anchor, p), p < anchor);
}

// Needs from <= to, as hasSelection compares the two. The cursor and the anchor always take
// opposite ends. Scrolling and drawing are left to the caller.
void TMemo::setSelection(int from, int to, Boolean cursorAtStart) {
    selStart = from;
    selEnd = to;
    curPtr = cursorAtStart ? from : to;
    anchor = cursorAtStart ? to : from;
}

Boolean TMemo::edit(int from, int to, const char* source, int count) {
    int n = buffer.fitting(from, to, source, count);
    // With text to insert and no room, this returns before the selected text is removed. A count
    // of 0 with from below to is a plain deletion and goes on.
    if (n == 0 && (count > 0 || from == to))
        return False;
    // Must come before replace, while the old text is still in the buffer.
    lastEdit.record(buffer, from, to, n);
    buffer.replace(from, to, source, n);
    selecting = False;
    setSelection(from + n, from + n, False);
    return True;
}

void TMemo::deleteSelectionOr(int from, int to) {
    if (hasSelection())
        edit(selStart, selEnd, nullptr, 0);
    else
        edit(from, to, nullptr, 0);
}

void TMemo::insertText(const char* s, int count) {
    if (hasSelection())
        edit(selStart, selEnd, s, count);
    else
        edit(curPtr, curPtr, s, count);
}

void TMemo::typeChar(char c) {
    // Overwriting takes the place of a character, never of a line break.
    if (getState(sfCursorIns) && !hasSelection() && curPtr < buffer.lineEnd(curPtr))
        edit(curPtr, curPtr + 1, &c, 1);
    else
        insertText(&c, 1);
}

void TMemo::newLine() {
    std::string text = "\r\n";
    if (autoIndent) {
        // The new line replaces a selection, so the indent is taken from the line where the
        // selection starts.
        int at = hasSelection() ? selStart : curPtr;
        int start = buffer.lineStart(at);
        int blanks = start;
        // Stops at the insertion point: with four leading blanks and the cursor after the second,
        // only two are repeated.
        while (blanks < at && (buffer.at(blanks) == ' ' || buffer.at(blanks) == '\t'))
            blanks++;
        text += buffer.copy(start, blanks);
    }
    // Break and indent go in as one edit.
    insertText(text.data(), int(text.size()));
}

void TMemo::copySelection() {
    if (hasSelection())
        setClipboard(buffer.copy(selStart, selEnd));
}

void TMemo::cutSelection() {
    if (hasSelection()) {
        // Copies first, because edit removes the text and clears the selection.
        copySelection();
        edit(selStart, selEnd, nullptr, 0);
    }
}

void TMemo::paste() {
    // A copy: the clipboard may change under an edit.
    std::string text = clipboardText();
    // An empty text must stop here: insertText with a count of 0 would delete the selection.
    if (!text.empty())
        insertText(text.data(), int(text.size()));
}

// Puts back what the last run of edits replaced, selected; a second undo finds nothing.
void TMemo::undo() {
    if (lastEdit.empty())
        return;
    // Everything needed is taken out of lastEdit before it is cleared.
    int from = lastEdit.start();
    int to = lastEdit.end();
    std::string before = lastEdit.before();
    lastEdit.clear();
    int n = buffer.fitting(from, to, before.data(), int(before.size()));
    // Goes straight to the buffer, since edit would record the undo as a new change. If "abc" at
    // 10 had been replaced by "x", 10 to 11 becomes "abc" again and 10 to 13 is selected.
    buffer.replace(from, to, before.data(), n);
    selecting = False;
    setSelection(from, from + n, False);
}
