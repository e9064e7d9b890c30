#pragma once

// Whether Qt's windows here go through an X11 or Wayland server that the environment names
// (DISPLAY, WAYLAND_DISPLAY); Windows and macOS draw without one.
bool windowsNeedDisplayServer();
