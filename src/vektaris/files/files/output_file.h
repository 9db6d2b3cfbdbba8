// Output that may go to another program, as Print Catalog writes it.
#pragma once

#include "files/printer_pipe.h"
#include "files/safe_file.h"

#include <chrono>

#include <functional>

// Asked a few times a second while a device or a FIFO takes nothing; true ends the wait.
using Output_Stop = std::function<bool()>;

// A character device (a printer, /dev/null) or a FIFO is written straight into: a FIFO that
// no program reads fails at once, and one that stops taking bytes is given up after
// patience without progress (the printer command's), or at once when stop answers true.
// Anything else is saved as Write_File_Safely saves it. True when every piece was taken.
bool Write_Output_File(const char* path, const Safe_File_Source& next_piece,
                       const Output_Stop& stop,
                       std::chrono::milliseconds patience = printerPatience);

// The same for one piece.
bool Write_Output_File(const char* path, const void* data, size_t size,
                       const Output_Stop& stop = nullptr);
