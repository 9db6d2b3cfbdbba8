// The program's own files, which no printed catalogue may take the place of.
#pragma once

#include <filesystem>

// A series file or the configuration file, under any name: links followed as a save follows
// them, even to a file that does not exist yet.
bool Is_Data_File(const std::filesystem::path& target);

// A temporary, journal, side or lock file of the program's, which a catalogue must not take the
// place of, whatever the user answers.
bool Is_Working_File(const std::filesystem::path& target);
