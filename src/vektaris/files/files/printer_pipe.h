// Handing a text to the system's print command (lp, or else lpr) through a pipe.
#pragma once

#include "files/safe_file.h"

#include <chrono>
#include <functional>
#include <string>

// The full path of lp on the PATH, or else of lpr; empty when there is neither. Only
// absolute PATH entries count, so that no command is taken from the current directory.
std::string Printer_Command();

// The command's name without its directory.
std::string Command_Name(const std::string& path);

struct Printer_Job {
    bool sent = false;
    // When not sent: why, in a few words ("lp ended with exit status 1").
    std::string failure;
    // The first line of what the command wrote on its standard error.
    std::string error_line;
};

// Asked a few times a second while the command runs; true ends the command at once, so that
// a command that hangs never keeps the program from stopping.
using Printer_Stop = std::function<bool()>;

// How long a command may neither take text, nor write errors, nor end, before it is given
// up: the screen waits on it, and a spooler that hangs must not keep it waiting for ever.
constexpr std::chrono::milliseconds printerPatience = std::chrono::seconds(60);

// Runs the command, without a shell, with the job's title as its only argument (lp -t, lpr
// -T) and the text on its standard input, its output discarded and its errors collected; waits for
// it to end. The job is sent when the command took the whole text and ended with status 0. A
// command that stops reading is a failure, never a SIGPIPE; one that stalls for longer than
// patience is ended and is a failure.
Printer_Job Send_To_Printer(const std::string& command, const std::string& title,
                            const std::string& text, const Printer_Stop& stop = nullptr,
                            std::chrono::milliseconds patience = printerPatience);
// The same, for a text handed out in pieces.
Printer_Job Send_To_Printer(const std::string& command, const std::string& title,
                            const Safe_File_Source& text, const Printer_Stop& stop = nullptr,
                            std::chrono::milliseconds patience = printerPatience);
