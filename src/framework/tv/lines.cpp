/*
 * Cuts a text into lines at its breaks and joins lines back into one text.
 */
#include "tv/lines.h"

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            // A break at the end leaves an empty last line: "a\r\n" gives "a" and "".
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        if (i > 0)
            out += separator;
        out += lines[i];
    }
    return out;
}
