#pragma once

// A window program starts on Windows without a console of its own, so what it prints (help,
// version, a command-line mistake, no display) would be lost: it is written to the console of
// the command that started it, when there is one. Output already redirected stays where it goes.
// Elsewhere the program's output goes where it always does, and this does nothing.
void useParentConsole();
