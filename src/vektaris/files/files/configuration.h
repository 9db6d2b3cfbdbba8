// The configuration file: the current series and the working episode between runs.
#pragma once

// In the current directory.
constexpr const char* configurationFileName = "vektaris.cfg";

// Reads the file into Series_Selection and current_episode; what it lacks stays as it was.
void Initialize();
void Save_Configuration();
