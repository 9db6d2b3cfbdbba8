// TButton: a push button with a shadow; pressing it sends its command.
#pragma once

#include "tv/views.h"

#include <string>

// Button flags
constexpr ushort bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04,
                 bfGrabFocus = 0x08;

class TButton : public TView {
public:
    TButton(const TRect& bounds, const char* aTitle, ushort aCommand, ushort aFlags);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    // Posts the command (infoPtr: this button), or broadcasts it to the owner with bfBroadcast.
    virtual void press();

protected:
    std::string title;
    ushort command;
    ushort flags;
    // Enter presses this button: the bfDefault one, or a plain one while it has the focus.
    Boolean amDefault;

private:
    void makeDefault(Boolean enable);
    void trackMouse(TEvent& event);
    void pressFromKeyboard();
    // Drawn down (face shifted right, no shadow) while the mouse holds it, and for a moment
    // when a key presses it.
    Boolean down = False;
};
