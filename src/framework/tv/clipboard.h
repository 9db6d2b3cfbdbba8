// The one clipboard of the abstract and every input line.
#pragma once

#include <string>

// Text in the code page's bytes, as the views hold it.
void setClipboard(const std::string& text);
const std::string& clipboardText();
