/*
 * Finds a title's hot letter by its first tilde; null gives 0.
 */
#include "tv/hotkey.h"

#include <cctype>
#include <cstring>

char hotKey(const char* s) {
    const char* p = s != nullptr ? std::strchr(s, '~') : nullptr;
    if (p == nullptr)
        return 0;
    return char(std::toupper(static_cast<unsigned char>(p[1])));
}
