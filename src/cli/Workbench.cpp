#include "cli/Workbench.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// How often a wait looks at what it waits for.
constexpr std::chrono::milliseconds kWaitTick{10};

}  // namespace

Workbench::Workbench(std::unique_ptr<HidController> controller, Sleeper& sleeper, bool yes)
    : confirmation(yes),
      context(std::move(controller), sleeper),
      commands(context, {dialogs, errors, confirmation, questions})
{
}

bool Workbench::waitForAdapter(std::chrono::milliseconds timeout)
{
    const LinkState& state = session().state;
    return waitUntil([&state] { return state.AdapterReady || !state.AdapterHolder.empty(); }, timeout);
}

bool Workbench::waitForServo(std::optional<std::chrono::milliseconds> timeout)
{
    const LinkState& state = session().state;
    // ServoWasPresent is set once the poll has read the servo's identity.
    return waitUntil([&state] { return state.AdapterReady && state.ServoPresent && state.ServoWasPresent && !state.PollBusy; },
                     timeout);
}

bool Workbench::waitForRemoval()
{
    const LinkState& state = session().state;
    return waitUntil([&state] { return !state.ServoWasPresent; }, std::nullopt);
}

bool Workbench::waitUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> timeout)
{
    if (done()) return true;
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
