// TInputLong: an input line for one signed 32-bit number between two inclusive limits.
#pragma once

#include "tv/inputline.h"

#include <cstdint>

// Options
constexpr ushort ilHex = 1, ilBlankEqZero = 2, ilDisplayHex = 4;

class TInputLong : public TInputLine {
public:
    // ilDisplayHex implies ilHex; ilBlankEqZero starts the text as "0". The label name is
    // what the range error quotes; null quotes nothing.
    TInputLong(const TRect& bounds, int aMaxLen, int32_t lowerLim, int32_t upperLim, ushort flags,
               const char* labelName);
    ~TInputLong() override;

    // Checks the range for every command that closes a dialog but cmCancel.
    Boolean valid(ushort command) override;
    // One 32-bit value in the machine's byte order.
    ushort dataSize() override;
    void getData(void* rec) override;
    // Shows the value clamped to the limits, and selects it.
    void setData(void* rec) override;
    // Keeps the focus against Tab while out of range, and lets only number keys through.
    void handleEvent(TEvent& event) override;

    // True when the whole text is a number within the limits.
    virtual Boolean rangeCheck();
    // Tells the user the allowed range, modally.
    virtual void error();

    static const char* const name;
    static TStreamable* build();

    ushort ilOptions = 0;
    int32_t lLim = 0;
    int32_t uLim = 0;
    char* label = nullptr;

protected:
    explicit TInputLong(StreamableInit);
    // What the keystroke filter lets through, for a paste.
    Boolean takesChar(uchar c) const override;
    const char* streamableName() const override { return name; }
    void* read(ipstream& is) override;
    void write(opstream& os) override;

private:
    Boolean accepts(uchar c) const;
    void setText(const char* s);
};

// Writes L as "0x..." or "-0x..." in lowercase, taking it as a 32-bit value; s needs 12
// bytes. Returns s.
char* formHexStr(char* s, long L);
