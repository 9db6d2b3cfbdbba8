// The terminal's description from the terminfo database: its control strings and numbers.
#pragma once

#include <string>

namespace terminfo {
// Loads the description of $TERM for the terminal on fd; false when there is none.
bool load(int fd);
void unload();
// A capability's control string without its padding, or "" when the terminal has none.
std::string text(const char* name);
// The control string with its parameters filled in, or "" when the terminal has none.
std::string withParams(const char* name, int p1, int p2 = 0);
// The control string with two text parameters (%p1%s, %p2%s), or "" when the terminal has none.
std::string withStrings(const char* name, const char* s1, const char* s2);
// A number capability, or -1.
int number(const char* name);
bool flag(const char* name);
} // namespace terminfo
