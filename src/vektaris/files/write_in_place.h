// Writing over a file's own bytes, for a file that a rename must not replace.
#pragma once

#include "files/safe_file.h"

#include <sys/stat.h>

// Writes every byte, a short write continued, an interrupted one retried.
bool Write_All(const Safe_File_Calls& calls, int fd, const char* data, size_t size);

// Writes the pieces over the open file fd, which is name in directory_fd and must still be
// the one that old describes, and closes fd. Its old bytes are read first and each new length
// is reserved before it is written, so that a full disk or a size limit mostly fails before a
// byte is changed; any failure after that puts the old bytes and length back.
Save_Result Write_In_Place(int directory_fd, const char* name, int fd, const struct stat& old,
                           const Safe_File_Source& next_piece);
