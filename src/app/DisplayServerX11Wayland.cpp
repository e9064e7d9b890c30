/*
 * Always true here: the windows need an X11 or Wayland server.
 */
#include "app/DisplayServer.h"

bool windowsNeedDisplayServer()
{
    return true;
}
