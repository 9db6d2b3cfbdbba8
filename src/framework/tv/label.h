// TLabel: the caption of a control; it lights up while the control has the focus, and a
// click or its hot letter focuses the control.
#pragma once

#include "tv/stattext.h"

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const char* aText, TView* aLink);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

protected:
    TView* link;
    Boolean light = False;

private:
    void focusLink(TEvent& event);
};
