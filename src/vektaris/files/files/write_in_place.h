// Writing over a file's own bytes, for a file that a rename must not replace.
#pragma once

#include "files/safe_file.h"

#include <sys/stat.h>

// Writes every byte, a short write continued, an interrupted one retried.
bool Write_All(const Safe_File_Calls& calls, int fd, const char* data, size_t size);

// Reserves the bytes from from to to ahead of writing them: false when the disk is full, not
// when the file system cannot reserve.
bool Reserve_Ahead(const Safe_File_Calls& calls, int fd, off_t from, off_t to);

// Writes the pieces over the open file fd, which is name in directory_fd and must still be
// the one that old describes, and closes fd. The old bytes of the pages that change go to a
// rollback journal first (see Write_Journaled). Each new length is reserved before it is
// written, so that a full disk or a size limit mostly fails before a byte is changed; any
// failure after that puts the old bytes and length back.
Save_Result Write_In_Place(int directory_fd, const char* name, int fd, const struct stat& old,
                           const Safe_File_Source& next_piece);
