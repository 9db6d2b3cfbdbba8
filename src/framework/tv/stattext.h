// TStaticText: a fixed text, wrapped to the view.
#pragma once

#include "tv/views.h"

#include <string>

// A first character of code 3 centres every line.
constexpr char centreMark = '\x03';

class TStaticText : public TView {
public:
    // Keeps its own copy of aText; null stands for an empty text.
    TStaticText(const TRect& bounds, const char* aText);

    void draw() override;
    // Copies the text into s, which must hold 256 bytes; longer texts are cut.
    void getText(char* s) const;

protected:
    std::string text;
};
