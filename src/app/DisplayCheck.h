#pragma once

// The window needs a display, and Qt ends the program with abort() when its platform cannot
// start. The user is told in one sentence instead, and the program ends with EXIT_FAILURE.

// True when no platform is chosen (the -platform argument, QT_QPA_PLATFORM) and, where Qt looks
// for X11 or Wayland, neither DISPLAY nor WAYLAND_DISPLAY is set.
bool displayMissing(int argc, char** argv);

// Prints the sentence.
void reportNoDisplay();

// While it lives, a fatal message from Qt (no platform could start, e.g. a display that is set but
// cannot be reached) prints the sentence and ends the program instead of aborting it.
class DisplayFailureGuard {
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};
