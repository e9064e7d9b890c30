/*
 * Runs write --each, which writes one file to one servo after another at a bench. RunWriteEach
 * waits for a servo, lets writeOne plan and write the file and time it, then waits for that
 * servo's removal before the next. Each servo gives a text line and an entry in the JSON "servos"
 * array. The loop ends when a wait fails or after --count servos. The exit code is the first
 * servo's code that is not ok, or ok when every servo succeeded.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/ExitCode.h"
#include "files/ServoFacts.h"
#include "cli/Workbench.h"
#include "cli/CommandResult.h"
#include "params/commands/CommandLines.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// One servo's result: its name, its exit code, a short text and the time its plan and write took.
struct ServoOutcome {
    QString name;
    int code = kExitOk;
    QString result;
    double seconds = 0;
};

ServoOutcome writeOne(Workbench& bench, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    ServoOutcome outcome;
    outcome.name = CurrentServoFacts(bench.session()).servo.name;
    // A plan that fails, such as an unreadable file, is reported without writing to the servo.
    const FileWritePlan plan = bench.commands.planFileWrite(path, FileUse::Apply);
    if (!plan.ok()) {
        outcome.code = ExitCodeFor(plan.outcome);
        outcome.result = plan.error;
    } else {
        const CommandOutcome written = bench.commands.writePlan(plan);
        outcome.code = ExitCodeFor(written.outcome);
        const QStringList lines = OutcomeLines(ServoCommand::Write, written);
        // On failure the last outcome line is shown, or "not written" when the outcome gave no
        // lines.
        outcome.result = written.ok() ? QStringLiteral("ok") : lines.isEmpty() ? QStringLiteral("not written") : lines.last();
        if (!written.differences.isEmpty())
            outcome.result += QStringLiteral(" (") + written.differences.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    // The time covers planning and writing, not the waits for the servo.
    outcome.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return outcome;
}

}  // namespace

int RunWriteEach(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    // write takes exactly one file, so front() exists.
    const QString& path = options.files.front();
    QJsonArray servos;
    int code = kExitOk;
    int done = 0;
    CliOutput::message(QStringLiteral("Writing %1 to every servo attached; Ctrl+C ends.").arg(path));
    // Without --count the loop goes on until a wait fails.
    while (!options.count || done < *options.count) {
        if (!bench.waitForServo(std::nullopt)) break;  // interrupted
        const ServoOutcome outcome = writeOne(bench, path);
        ++done;
        // Only the first failing code is kept; later servos cannot turn it back to ok.
        if (code == kExitOk) code = outcome.code;
        out.line(QStringLiteral("%1  %2  %3 s").arg(outcome.name, outcome.result).arg(outcome.seconds, 0, 'f', 2));
        servos.append(QJsonObject{{QStringLiteral("name"), outcome.name},
                                  {QStringLiteral("ok"), outcome.code == kExitOk},
                                  {QStringLiteral("result"), outcome.result},
                                  {QStringLiteral("seconds"), outcome.seconds}});
        // After the last counted servo, the loop stops before asking for its removal.
        if (options.count && done == *options.count) break;
        CliOutput::message(QStringLiteral("Remove the servo and attach the next one."));
        if (!bench.waitForRemoval()) break;
    }
    out.set(QStringLiteral("servos"), servos);
    out.set(QStringLiteral("count"), done);
    CliOutput::message(QStringLiteral("%1 servo(s) written.").arg(done));
    return code;
}
