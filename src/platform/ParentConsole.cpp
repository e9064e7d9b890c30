/*
 * Does nothing outside Windows, where output already goes where it normally does.
 */
#include "platform/ParentConsole.h"

void useParentConsole() {}
