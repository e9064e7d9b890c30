/*
 * Runs the waits of a terminal run. Each wait turns a condition on the session's link state into a
 * predicate and hands it to waitUntil. waitUntil runs a local event loop so that the poll and the
 * adapter's arrival keep running, checking the predicate every 10 ms. The constructor hands the
 * seam members to the commands, which relies on them being declared, and so built, before
 * commands.
 */
#include "cli/Workbench.h"

#include "cli/CliOutput.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// How often a wait looks at what it waits for.
constexpr std::chrono::milliseconds kWaitTick{10};

}  // namespace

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
    // An adapter held by another program also ends the wait, so the caller can report that rather
    // than time out.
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
            // A poll still in progress keeps the wait going even when a servo is already seen.
            return state.AdapterReady && !state.PollBusy
                   && ((state.ServoPresent && state.ServoWasPresent) || state.ReadOnlyKind != kKindNone);
        },
        timeout, QStringLiteral("Waiting for a servo…"));
}

bool Workbench::waitForRemoval()
{
    const LinkState& state = session().state;
    // There is no timeout and no message: only the servo's removal or an interrupt ends this wait.
    return waitUntil([&state] { return !state.ServoWasPresent; }, std::nullopt, {});
}

bool Workbench::waitUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> timeout,
                          const QString& saying)
{
    // A condition already met returns at once, with no message and no event loop.
    if (done()) return true;
    if (terminal_ && !saying.isEmpty()) CliOutput::message(saying);
    // Without a timeout the deadline never expires, so only the condition or Interrupted() ends
    // the loop.
    QDeadlineTimer deadline = timeout ? QDeadlineTimer(*timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    QEventLoop loop;
    QTimer tick;
    bool reached = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // reached keeps the last check's result, so a loop ended by the deadline or an interrupt
        // returns false.
        reached = done();
        if (reached || deadline.hasExpired() || Interrupted()) loop.quit();
    });
    tick.start(kWaitTick);
    loop.exec();
    return reached;
}
