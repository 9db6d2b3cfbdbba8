/*
 * Wraps the curses library's lookups so that callers get an empty string, -1 or false for a
 * capability the terminal lacks. The lookups read the library's current terminal, so load must
 * succeed before them and unload ends their use.
 */
#include "terminfo.h"

#include <curses.h>
#include <term.h>

namespace {
// Padding ("$<5>", "$<2*/>") is for terminals on slow lines; a pseudo-terminal needs none.
std::string withoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; *p != 0; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/')
                end++;
            if (*end == '>') {
                // Continues from the closing '>', which the loop then steps over: "a$<5>b" gives
                // "ab". Without a '>' the '$' is kept as text.
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

const char* raw(const char* name) {
    char* s = tigetstr(name);
    // tigetstr returns -1 as a pointer for a name that is no string capability, and null for an
    // absent one.
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}
} // namespace

namespace terminfo {
bool load(int fd) {
    int status = 0;
    return setupterm(nullptr, fd, &status) == OK && status == 1;
}

void unload() {
    if (cur_term != nullptr)
        del_curterm(cur_term);
    // Cleared so that a second unload does not free it again.
    cur_term = nullptr;
}

std::string text(const char* name) {
    const char* s = raw(name);
    return s != nullptr ? withoutPadding(s) : std::string();
}

std::string withParams(const char* name, int p1, int p2) {
    const char* s = raw(name);
    if (s == nullptr)
        return std::string();
    const char* filled = tiparm(s, p1, p2);
    return filled != nullptr ? withoutPadding(filled) : std::string();
}

std::string withStrings(const char* name, const char* s1, const char* s2) {
    const char* s = raw(name);
    if (s == nullptr)
        return std::string();
    const char* filled = tiparm(s, s1, s2);
    return filled != nullptr ? withoutPadding(filled) : std::string();
}

int number(const char* name) {
    int n = tigetnum(name);
    // Folds tigetnum's -2, for a name that is no number capability, into -1.
    return n >= 0 ? n : -1;
}

bool flag(const char* name) { return tigetflag(name) > 0; }
} // namespace terminfo
