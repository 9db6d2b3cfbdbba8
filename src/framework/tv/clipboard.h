// The one clipboard of the abstract and every input line.
#pragma once

#include <string>

// Text in the code page's bytes, as the views hold it. A copy also goes to the terminal's
// clipboard, where the terminal takes one.
void setClipboard(const std::string& text);
const std::string& clipboardText();
