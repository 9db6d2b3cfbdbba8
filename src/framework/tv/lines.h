// Texts whose lines end in CR LF, CR or LF, as the views and other programs write them.
#pragma once

#include <string>
#include <vector>

// The lines of a text, each CR LF, CR or LF one break: a text with n breaks has n + 1 lines.
std::vector<std::string> splitLines(const std::string& text);
// The lines with the separator between each two.
std::string joinLines(const std::vector<std::string>& lines, const std::string& separator);
