// The program's arguments: the catalogue on the screen, or an answer without the screen.
#pragma once

#include <string>

enum class Command_Action { run, help, version, print, import };

struct Command_Line {
    Command_Action action = Command_Action::run;
    bool csv = false;
    bool by_title = false;
    // The import makes the series the table's rows, instead of adding those it lacks.
    bool replace = false;
    int series = 1;
    // The catalogue's destination ("-" or empty: standard output), or the CSV file to import.
    std::string file;
};

// Exit statuses.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
constexpr int exitBadArguments = 2;

extern const char usageText[];

// Reads the arguments; false, with a message for standard error, when they make no sense.
bool Parse_Command_Line(int argc, const char* const* argv, Command_Line& line, std::string& error);

// An argument shown as printable ASCII, so that it cannot move the cursor, change the
// terminal or break a message into more than one line.
std::string Shown_Argument(const std::string& argument);

// Answers the arguments; -1 when the catalogue is to run on the screen, otherwise the exit
// status. Nothing here touches the terminal.
int Answer_Command_Line(int argc, const char* const* argv);
