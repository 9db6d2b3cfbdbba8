// Expectations checked in a child process, which has no test framework to report them: a
// check returns whether all held, and each one that failed is named on the error output.
#pragma once

#include <iostream>

inline bool expect(bool condition, const char* what) {
    if (!condition)
        std::cerr << "expected: " << what << "\n";
    return condition;
}
