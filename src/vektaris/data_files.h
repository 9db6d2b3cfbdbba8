// The program's own data files, which no printed catalogue may take the place of.
#pragma once

#include <filesystem>

// A series file or the configuration file, under any name: links followed as a save follows
// them, even to a file that does not exist yet.
bool Is_Data_File(const std::filesystem::path& target);
