// The real terminal, through ncursesw.
#pragma once

#include "tv/terminal.h"

#include <memory>
#include <string>

// Opens the controlling terminal; null, with a one-line reason in error, when there is none.
std::unique_ptr<TTerminal> openCursesTerminal(std::string& error);
