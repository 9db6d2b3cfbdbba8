// The real terminal, written through terminfo; termios sets its modes.
#pragma once

#include "tv/terminal.h"

#include <memory>
#include <string>

// Opens the controlling terminal; null, with a one-line reason in error, when there is none.
std::unique_ptr<TTerminal> openTerminfoTerminal(std::string& error);
