// Questions answered Yes or No, one of the two the safe answer.
#pragma once

class TRect;

enum class Answer { yes, no };

// Asks in the framework's "Confirm" box with Yes and No. The safe answer has the focus
// before the box runs, so that Enter gives it as Esc does; without a desktop it is the
// answer too.
Answer Ask(const char* question, Answer safe);
// The same in a box of the given bounds.
Answer Ask(const TRect& bounds, const char* question, Answer safe);
