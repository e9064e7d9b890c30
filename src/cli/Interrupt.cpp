#include "cli/InterruptSignal.h"
#include "cli/Workbench.h"

#include <atomic>

namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> updating{false};

// Said from the signal handler, where only a plain write may run: a fixed text.
constexpr char kUpdateGoesOn[] =
    "\nCtrl+C: the update goes on to its end, as a servo stopped part way keeps no program. Wait for it.\n";

extern "C" void onInterrupt(int)
{
    interrupted = true;
    if (updating) WriteFromSignal(kUpdateGoesOn, sizeof kUpdateGoesOn - 1);
}

}  // namespace

void InstallInterruptHandler()
{
    CatchInterrupt(onInterrupt, true);
}

UpdateInProgress::UpdateInProgress()
{
    updating = true;
    CatchInterrupt(onInterrupt, false);
}

UpdateInProgress::~UpdateInProgress()
{
    updating = false;
    CatchInterrupt(onInterrupt, true);
}

bool Interrupted()
{
    return interrupted;
}
