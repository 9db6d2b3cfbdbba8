// The lock of the current series: a shared flock on ".<series file>.lock" in the current
// directory, held by every running copy of the program that has that series current. The
// system lets go of it when the process ends, however it ends.
#pragma once

// Holds the lock of the given series file, letting go of any other first; true when another
// running copy holds it too. Where no lock file can be had (a directory that takes no new
// files, a name held by a FIFO or a link), the series file itself gets an open file
// description lock; where it cannot have one either, goes on without one (false). Asked
// again after a save that replaced the series file, it locks the new one.
bool Hold_Series_Lock(const char* series_file);

// Lets go of the lock held, if any; its file goes when no other copy holds it. Done at exit.
void Release_Series_Lock();
