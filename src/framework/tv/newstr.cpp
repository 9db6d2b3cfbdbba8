/*
 * Duplicates C strings, with room for the terminating null.
 */
#include "tv/newstr.h"

#include <cstring>

char* newStr(const char* s) {
    if (s == nullptr)
        return nullptr;
    char* copy = new char[std::strlen(s) + 1];
    std::strcpy(copy, s);
    return copy;
}
