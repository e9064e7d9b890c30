#include "cli/Workbench.h"

#include "cli/CliOutput.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> updating{false};

// Said from the signal handler, where only write() may run: a fixed text.
constexpr char kUpdateGoesOn[] =
    "\nCtrl+C: the update goes on to its end, as a servo stopped part way keeps no program. Wait for it.\n";

extern "C" void onInterrupt(int)
{
    interrupted = true;
    if (updating) {
        const ssize_t written = write(STDERR_FILENO, kUpdateGoesOn, sizeof kUpdateGoesOn - 1);
        static_cast<void>(written);
    }
}

void installHandler(bool once)
{
    struct sigaction action{};
    action.sa_handler = onInterrupt;
    action.sa_flags = once ? SA_RESETHAND : 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

// How often a wait looks at what it waits for.
constexpr std::chrono::milliseconds kWaitTick{10};

}  // namespace

void InstallInterruptHandler()
{
    installHandler(true);
}

UpdateInProgress::UpdateInProgress()
{
    updating = true;
    installHandler(false);
}

UpdateInProgress::~UpdateInProgress()
{
    updating = false;
    installHandler(true);
}

bool Interrupted()
{
    return interrupted;
}

Workbench::Workbench(std::unique_ptr<HidController> controller, Sleeper& sleeper, bool yes, bool terminal)
    : confirmation(yes),
      questions(yes),
      context(std::move(controller), sleeper),
      commands(context, {dialogs, errors, confirmation, questions}),
      terminal_(terminal)
{
}

bool Workbench::waitForAdapter(std::chrono::milliseconds timeout)
{
    const LinkState& state = session().state;
    return waitUntil([&state] { return state.AdapterReady || !state.AdapterHolder.empty(); }, timeout,
                     QStringLiteral("Waiting for the adapter…"));
}

bool Workbench::waitForServo(std::optional<std::chrono::milliseconds> timeout)
{
    const LinkState& state = session().state;
    // ServoWasPresent is set once the poll has read the servo's identity; a servo only Read
    // recognises is there as soon as the poll has seen its answer.
    return waitUntil(
        [&state] {
            return state.AdapterReady && !state.PollBusy
                   && ((state.ServoPresent && state.ServoWasPresent) || state.ReadOnlyKind != kKindNone);
        },
        timeout, QStringLiteral("Waiting for a servo…"));
}

bool Workbench::waitForRemoval()
{
    const LinkState& state = session().state;
    return waitUntil([&state] { return !state.ServoWasPresent; }, std::nullopt, {});
}

bool Workbench::waitUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> timeout,
                          const QString& saying)
{
    if (done()) return true;
    if (terminal_ && !saying.isEmpty()) CliOutput::message(saying);
    QDeadlineTimer deadline = timeout ? QDeadlineTimer(*timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    QEventLoop loop;
    QTimer tick;
    bool reached = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        reached = done();
        if (reached || deadline.hasExpired() || Interrupted()) loop.quit();
    });
    tick.start(kWaitTick);
    loop.exec();
    return reached;
}
