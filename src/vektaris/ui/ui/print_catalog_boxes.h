// The boxes of Print Catalog that go beyond the catalogue's fixed Error and Message boxes.
#pragma once

#include <string>
#include <vector>

// The width of the text in the catalogue's Error and Message boxes.
constexpr size_t messageColumns = 30;

// The name whole when it has at most width characters; otherwise its start and end with
// "..." between them, in width characters.
std::string Shortened_Name(const std::string& name, size_t width);

// A UTF-8 text from another program in code page 437, for the screen: what the code page
// lacks or the decoder cannot read shows as '?', control characters as blanks.
std::string Shown_Text(const std::string& utf8);

// Asks "<name> exists." / "Replace it?" in a box wide enough for the name, as far as the
// desktop allows. No is the default: Enter and Esc keep the file.
bool Replace_Confirmed(const std::string& name);

// An "Error" box of the framework's kind, as wide as its lines need.
void Show_Error_Lines(const std::vector<std::string>& lines);
