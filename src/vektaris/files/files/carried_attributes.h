// What a replacement must be given besides owner, group and mode for nothing to be lost.
#pragma once

// Gives new_file the extended attributes and inode flags of the open file old_file and checks
// that they took; false when one of them could not be read, given or kept.
bool Carry_Attributes(int old_file, int new_file);
