/*
 * POSIX side of the interrupt: sigaction installs the handler, and with SA_RESETHAND the first
 * SIGINT restores the default, so a second press ends the program.
 */
#include "cli/InterruptSignal.h"

#include <csignal>
#include <unistd.h>

void CatchInterrupt(void (*handler)(int), bool once)
{
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = once ? SA_RESETHAND : 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

void WriteFromSignal(const char* text, std::size_t length)
{
    const ssize_t written = write(STDERR_FILENO, text, length);
    static_cast<void>(written);
}
