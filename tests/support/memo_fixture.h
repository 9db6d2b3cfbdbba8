// A memo in a dialog on the headless desktop, with its text, cursor and selection.
#pragma once

#include "support/dialog_fixture.h"
#include "support/events.h"
#include "support/headless.h"
#include "support/padded.h"
#include "tv/desktop.h"
#include "tv/inputline.h"
#include "tv/memo.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using App = HeadlessApp<TApplication>;

inline constexpr ushort bufSize = 40;

// The memo's data record for a text.
inline std::vector<char> record(const std::string& text, ushort length) {
    std::vector<char> rec(sizeof(ushort) + bufSize, 0);
    std::memcpy(rec.data(), &length, sizeof length);
    std::memcpy(rec.data() + sizeof length, text.data(), std::min<size_t>(text.size(), bufSize));
    return rec;
}

// A memo of 20 columns and 4 rows with both scroll bars, and an input line after it, in a
// dialog on the desktop.
class MemoTest : public DialogTest {
protected:
    MemoTest() : DialogTest(TRect(0, 0, 60, 14)) {
        dialog->insert(vBar = new TScrollBar(TRect(22, 2, 23, 6)));
        dialog->insert(hBar = new TScrollBar(TRect(2, 6, 22, 7)));
        dialog->insert(memo = new TMemo(TRect(2, 2, 22, 6), hBar, vBar, nullptr, bufSize));
        dialog->insert(line = new TInputLine(TRect(2, 8, 20, 9), 10));
        show();
        memo->select();
    }

    void setText(const std::string& text) {
        std::vector<char> rec = record(text, ushort(text.size()));
        memo->setData(rec.data());
    }
    std::string text() {
        std::vector<char> rec(memo->dataSize(), 'x');
        memo->getData(rec.data());
        ushort length;
        std::memcpy(&length, rec.data(), sizeof length);
        return std::string(rec.data() + sizeof length, length);
    }

    TEvent press(ushort keyCode, ushort shift = 0) { return h.send(key(keyCode, shift)); }
    void press(const std::vector<ushort>& keys) {
        for (ushort k : keys)
            press(k);
    }
    void type(const std::string& s) { h.send(::text(s)); }

    void send(const Events& events) { h.send(events); }

    // A text marked with its cursor | and its selection { }, the cursor at one of its ends:
    // "ab{cd|}" has cd selected and the cursor after it.
    struct Marked {
        std::string text;
        int cursor = 0, selStart = 0, selEnd = 0;
    };
    static Marked unmark(const std::string& marked) {
        Marked m;
        for (char c : marked) {
            int p = int(m.text.size());
            if (c == '|')
                m.cursor = p;
            else if (c == '{')
                m.selStart = p;
            else if (c == '}')
                m.selEnd = p;
            else
                m.text += c;
        }
        if (m.selEnd <= m.selStart)
            m.selStart = m.selEnd = m.cursor;
        return m;
    }
    // Sets the text and reaches the cursor and selection with the keys a user would press.
    void place(const std::string& marked) {
        Marked m = unmark(marked);
        setText(m.text);
        int anchor = m.selStart == m.selEnd   ? m.cursor
                     : m.cursor == m.selStart ? m.selEnd
                                              : m.selStart;
        for (int i = 0; i < 100 && memo->curPtr < anchor; i++)
            press(kbRight);
        for (int i = 0; i < 100 && memo->curPtr != m.cursor; i++)
            press(m.cursor < anchor ? kbLeft : kbRight, kbShift);
        ASSERT_EQ(state(), marked) << "the case's marks cannot be reached";
    }
    // The memo's text with its cursor and selection marked.
    std::string state() {
        std::string s = text();
        Boolean selected = memo->selStart < memo->selEnd;
        std::string out;
        for (int p = 0; p <= int(s.size()); p++) {
            if (selected && p == memo->selEnd)
                out += memo->curPtr == p ? "|}" : "}";
            else if (selected && p == memo->selStart)
                out += memo->curPtr == p ? "{|" : "{";
            else if (memo->curPtr == p)
                out += "|";
            if (p < int(s.size()))
                out += s[size_t(p)];
        }
        return out;
    }

    std::string row(int y) { return h.text(memo, y); }
    // The row's attributes as letters: T text, S selection.
    std::string attrs(int y) {
        std::string s;
        for (int a : h.attrs(memo, y))
            s += a == 0x30 ? 'T' : a == 0x2F ? 'S' : '?';
        return s;
    }
    // A row of the memo's 20 columns.
    static std::string padded(const std::string& s) { return ::padded(s, 20); }

    TScrollBar* vBar;
    TScrollBar* hBar;
    TMemo* memo;
    TInputLine* line;
};
