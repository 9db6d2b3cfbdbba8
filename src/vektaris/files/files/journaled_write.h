// Writing a file in place with its old pages kept in a rollback journal first.
#pragma once

#include "files/rollback_journal.h"
#include "files/safe_file.h"

#include <string>
#include <sys/stat.h>

// Writes the pieces over the open file fd (name in directory_fd, as opened describes it,
// readable), only the pages whose bytes change, each round of them kept in journal and
// flushed before it is written. Any failure puts the old pages back from the journal; where
// even that fails the journal stays, for the next read to play back. Closes fd.
Save_Result Write_Journaled(int directory_fd, const char* name, int fd, const struct stat& opened,
                            Rollback_Journal& journal, const Safe_File_Source& next_piece);
