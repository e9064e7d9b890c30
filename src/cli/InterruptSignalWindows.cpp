#include "cli/InterruptSignal.h"

#include <atomic>
#include <csignal>
#include <io.h>

namespace {

std::atomic<void (*)(int)> kept{nullptr};

// Windows puts the default back before a handler runs: one that keeps catching sets itself again.
extern "C" void rearmed(int signal)
{
    std::signal(SIGINT, rearmed);
    if (auto handler = kept.load()) handler(signal);
}

}  // namespace

void CatchInterrupt(void (*handler)(int), bool once)
{
    kept = handler;
    std::signal(SIGINT, once ? handler : rearmed);
}

void WriteFromSignal(const char* text, std::size_t length)
{
    _write(2, text, static_cast<unsigned>(length));
}
