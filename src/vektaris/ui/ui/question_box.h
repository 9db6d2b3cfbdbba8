// Questions whose safe answer is No.
#pragma once

class TRect;

// Asks in the framework's "Confirm" box with Yes and No. No has the focus before the box
// runs, so that Enter answers as Esc does and neither takes the step. True for Yes.
bool Confirmed(const char* question);
// The same in a box of the given bounds.
bool Confirmed(const TRect& bounds, const char* question);
