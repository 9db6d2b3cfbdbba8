// The driver's signal handlers, the self-pipe through which they wake the input, and what a
// crash gives back to the terminal. Internal to the driver.
#pragma once

#include <csignal>
#include <string>
#include <termios.h>

namespace signals {
// Set by the handlers; whoever acts on one clears it.
extern volatile sig_atomic_t stopSignal;
extern volatile sig_atomic_t resized;
extern volatile sig_atomic_t suspendAsked;
extern volatile sig_atomic_t continued;

// Opens the self-pipe; false, with errno set, when it cannot.
bool openWakePipe();
void closeWakePipe();
// The self-pipe's read end: readable once a handler has run.
int wakeFd();

// What a crash writes to the terminal on fd, and the modes it gives it back, before the core
// dump; up to 511 bytes of reset are kept.
void armCrashReset(int fd, const std::string& reset, const struct termios& modes);
// Clears the flags and installs the handlers, keeping the ones they replace.
void install();
// Puts the replaced handlers back; a crash leaves the terminal alone from then on.
void restore();
} // namespace signals
