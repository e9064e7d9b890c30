#include "cli/InterruptSignal.h"

#include <csignal>

// Windows has no sigaction; its signal() puts the default back before the handler runs.
void CatchFirstInterrupt(void (*handler)(int))
{
    std::signal(SIGINT, handler);
}
