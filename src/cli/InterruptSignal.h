#pragma once

#include <cstddef>

// Ctrl+C: `handler` runs on each press; with `once`, a second press ends the program at once.
// The platform part of servo-cli's interrupt.
void CatchInterrupt(void (*handler)(int), bool once);
// Standard error, written from a signal handler.
void WriteFromSignal(const char* text, std::size_t length);
