/*
 * Prepares and checks a parameter write from the command line. PlanWrite reads the servo's present
 * image and derives the target from it. A .json is loaded against the present bytes; a .svo goes
 * through the editor's Open and is assembled into the present bytes. WriteAndVerify sends the plan
 * as the window's Write would, reads the servo back and compares, turning each failure into an
 * exit code and message.
 */
#include "cli/WriteAndVerify.h"

#include "cli/ExitCode.h"
#include "cli/Workbench.h"
#include "params/commands/CommandLines.h"
#include "params/commands/KindParameters.h"

#include <QFileInfo>

namespace {

// This is Open's log line for a file it refuses; it is matched exactly against the lines that Open
// produced.
const QString kOpenRefused = QStringLiteral("Incorrect config file,please check it.");

bool isSvo(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("svo"), Qt::CaseInsensitive) == 0;
}

}  // namespace

WritePlan PlanWrite(Workbench& bench, const QString& path)
{
    WritePlan plan;
    plan.present = ReadPresentImage(bench);
    // A failed read ends the plan with its code and error, and no target is made.
    if (plan.present.code != kExitOk) return {plan.present.code, plan.present.error, {}, {}, false};
    const std::int32_t kind = plan.present.kind;

    if (!isSvo(path)) {
        // The present bytes are the base that a partial .json is applied to.
        plan.target = LoadParameterImage(path, kind, plan.present.bytes.data(), bench.errors);
        if (plan.target.code != kExitOk) return {plan.target.code, plan.target.error, {}, {}, false};
        return plan;
    }
    // Open takes its file from the dialogs seam, so the path is set there first.
    bench.dialogs.setPath(path);
    // Clearing the flag makes only an error shown during this Open count.
    bench.errors.reset();
    const QStringList lines = bench.run([&bench] { bench.commands.files.imgOpenClick(); });
    if (bench.errors.shown()) return {kExitFile, QStringLiteral("%1: cannot be read.").arg(path), {}, {}, false};
    if (lines.contains(kOpenRefused))
        return {kExitFile,
                QStringLiteral("%1: not a parameter file of a kind-%2 servo (%3 bytes expected).")
                    .arg(path)
                    .arg(kind)
                    .arg(ParameterImageLength(kind)),
                {}, {}, false};
    // What Write sends: the servo's present bytes with the editor's values assembled into them.
    plan.target = plan.present;
    // The editor's values are written over a copy of the present bytes, so bytes the editor does
    // not set keep the servo's values.
    BuildParametersOfKind(bench.context.blockEditor, kind, plan.target.bytes.data());
    plan.throughEditor = true;
    return plan;
}

WriteResult WriteAndVerify(Workbench& bench, const WritePlan& plan)
{
    ServoCommands& servo = bench.commands.servo;
    const QStringList lines = bench.run([&] {
        if (plan.throughEditor)
            servo.img5Click();
        else
            servo.writeParameterImage(plan.target.bytes.data(), plan.present.bytes.data());
    });
    // A write that logged nothing at all is taken as not having run.
    if (lines.isEmpty()) return {kExitDevice, QStringLiteral("The write did not run."), {}};
    // Any last line other than kWriteDone is Write's own failure line, already shown, hence the
    // true for logged.
    if (lines.last() != kWriteDone) return {kExitDevice, lines.last(), {}, true};

    const ParameterImage held = ReadPresentImage(bench);
    if (held.code != kExitOk) return {held.code, QStringLiteral("Cannot read the parameters back."), {}};
    // A matching read-back gives the default result: kExitOk with no error.
    if (SameImage(plan.target, held)) return {};
    return {kExitMismatch, QStringLiteral("The servo does not hold what was written."),
            DescribeDifferences(plan.target, held, QStringLiteral("%1: wrote %2, the servo holds %3"))};
}
