// Heap copies of texts, as views and menus keep them.
#pragma once

// A new[] copy of s, or null for null; the owner frees it with delete[].
char* newStr(const char* s);
