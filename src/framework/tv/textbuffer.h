// The memo's text: a buffer of fixed capacity and the lines in it.
#pragma once

#include "tv/ttypes.h"

#include <memory>
#include <string>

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
    // How many of the first count bytes of source fit in place of from .. to; a CR LF is
    // never parted.
    int fitting(int from, int to, const char* source, int count) const;
    std::string copy(int from, int to) const;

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

    // Words are runs of letters (accented ones too), digits and underscores.
    Boolean isWordChar(int p) const;
    // The start of the word before p, and of the word after p: a move by words crosses blanks,
    // punctuation and line breaks.
    int prevWord(int p) const;
    int nextWord(int p) const;
    // The ends of the word that p is in or ends; both p where there is none.
    int wordStart(int p) const;
    int wordEnd(int p) const;

private:
    std::unique_ptr<char[]> text;
    int cap;
    int len = 0;
};
