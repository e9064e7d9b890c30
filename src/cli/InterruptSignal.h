#pragma once

// Ctrl+C: `handler` runs on the first one and asks the run to stop; a second one ends the
// program at once. The one platform part of servo-cli's interrupt.
void CatchFirstInterrupt(void (*handler)(int));
