// Writing over a file's own bytes, for a file that a rename must not replace.
#pragma once

#include "files/safe_file.h"

#include <sys/stat.h>

// Writes every byte, a short write continued, an interrupted one retried.
bool Write_All(const Safe_File_Calls& calls, int fd, const char* data, size_t size);

// Writes the pieces over the file at target (a name without links), which must still be the
// one that old describes. Its old bytes are read first and each new length is reserved
// before it is written, so that a full disk or a size limit mostly fails before a byte is
// changed; any failure after that puts the old bytes and length back.
Save_Result Write_In_Place(const std::string& target, const struct stat& old,
                           const Safe_File_Source& next_piece);
