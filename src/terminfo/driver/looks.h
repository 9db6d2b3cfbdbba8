// How the framework's attributes show on the terminal: its colours where it has them, video
// attributes where it has none. Internal to the driver.
#pragma once

#include "tv/ttypes.h"

#include <string>

// Video attributes of a cell
constexpr uchar vBold = 1, vDim = 2, vReverse = 4, vUnderline = 8;

// How a framework attribute shows: video attributes and the terminal's colour numbers
// (-1 without colours).
struct TLook {
    uchar video = 0;
    short fg = -1, bg = -1;
};

class TLooks {
public:
    // Reads the colour capabilities of the terminal description loaded for termName.
    void setUp(const std::string& termName);
    const TLook& operator[](uchar attr) const { return look[attr]; }
    // 16, 8, or 0 without colours.
    int colours() const { return colourCount; }
    // What sets a terminal colour number as the foreground or the background.
    std::string colourSequence(bool foreground, short colour) const;

private:
    // The colour capabilities: setaf and setab, or setf and setb; "" without colours.
    std::string fgCapability, bgCapability;
    bool ansiColours = true;
    int colourCount = 0;
    // Colours 8-15 go out as SGR 90-97 and 100-107, past what the colour capabilities take.
    bool brightSgr = false;
    TLook look[256];
};
