// What the terminal is sent for each code-page-437 byte. Internal to the driver.
#pragma once

#include <array>
#include <string>

// The bytes' glyphs in the locale's character type: Unicode where the locale is UTF-8 and
// draws the glyph one column wide, the byte's ASCII stand-in otherwise.
std::array<std::string, 256> glyphsForLocale();
