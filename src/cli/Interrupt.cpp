#include "cli/InterruptSignal.h"
#include "cli/Workbench.h"

#include <atomic>

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int)
{
    interrupted = true;
}

}  // namespace

void InstallInterruptHandler()
{
    CatchFirstInterrupt(onInterrupt);
}

bool Interrupted()
{
    return interrupted;
}
