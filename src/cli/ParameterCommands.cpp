#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/ExitCode.h"
#include "cli/ParameterImages.h"
#include "files/ServoFacts.h"
#include "params/commands/CommandLines.h"
#include "cli/Workbench.h"
#include "cli/WriteAndVerify.h"
#include "files/FileAccess.h"
#include "files/ReadableParameters.h"
#include "params/editor/NamedParameters.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {


bool isJson(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0;
}

QJsonArray changesJson(const ParameterImage& before, const ParameterImage& after, const QString& beforeKey,
                       const QString& afterKey)
{
    QJsonArray array;
    for (const ParameterChange& change : changedParameters(before.kind, before.bytes.data(), after.bytes.data()))
        array.append(QJsonObject{{QStringLiteral("key"), change.key},
                                 {QStringLiteral("caption"), change.caption},
                                 {beforeKey, change.before},
                                 {afterKey, change.after}});
    return array;
}

// Lists the differences of two images on both outputs; "No differences." when there are none.
void showDifferences(CliOutput& out, const ParameterImage& a, const ParameterImage& b, const QString& pattern,
                     const QString& field, const QString& aKey, const QString& bKey)
{
    const auto changes = changedParameters(a.kind, a.bytes.data(), b.bytes.data());
    for (const ParameterChange& change : changes) out.line(pattern.arg(change.caption, change.before, change.after));
    if (changes.isEmpty()) out.line(QStringLiteral("No differences."));
    // A .svo holds only what Save assembles from the editor: other bytes may differ without meaning.
    if (changes.isEmpty() && !SameImage(a, b))
        CliOutput::message(QStringLiteral("No parameter differs; some bytes no parameter shows do."));
    out.set(field, changesJson(a, b, aKey, bKey));
}

int saveRead(Workbench& bench, const QString& path, const ParameterImage& image, CliOutput& out)
{
    bench.errors.reset();
    if (isJson(path)) {
        const QByteArray document =
            writeReadableParameters(image.kind, image.bytes.data(), CurrentServoFacts(bench.session()).servo);
        WriteWholeFile(path, document, bench.errors);
    } else {
        bench.dialogs.setPath(path);
        bench.run([&bench] { bench.commands.files.imgSaveClick(); });
    }
    if (bench.errors.shown()) return out.fail(kExitFile, QStringLiteral("%1: cannot be written.").arg(path));
    out.set(QStringLiteral("file"), path);
    CliOutput::message(QStringLiteral("Saved ") + path);
    return kExitOk;
}

}  // namespace

int RunRead(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    ServoCommands& servo = bench.commands.servo;
    const QStringList lines = bench.run([&servo] { servo.imgReadClick(); });
    if (!lines.contains(kReadDone) || servo.lastRead().kind == 0)
        return lines.isEmpty() ? out.fail(kExitDevice, QStringLiteral("Read did not run."))
                               : out.fail(kExitDevice, lines.last(), true);
    ParameterImage image;
    image.kind = servo.lastRead().kind;
    image.bytes = servo.lastRead().bytes;

    QJsonArray parameters;
    for (const NamedParameter& p : namedParameters(image.kind, image.bytes.data())) {
        out.line(p.caption + QLatin1Char(' ') + p.shown);
        parameters.append(QJsonObject{{QStringLiteral("key"), p.key},
                                      {QStringLiteral("caption"), p.caption},
                                      {QStringLiteral("value"), p.shown}});
    }
    out.set(QStringLiteral("kind"), image.kind);
    out.set(QStringLiteral("parameters"), parameters);
    return options.output.isEmpty() ? kExitOk : saveRead(bench, options.output, image, out);
}

int RunWrite(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const WritePlan plan = PlanWrite(bench, options.files.front());
    if (plan.code != kExitOk) return out.fail(plan.code, plan.error);
    showDifferences(out, plan.present, plan.target, QStringLiteral("%1: %2 -> %3"), QStringLiteral("changes"),
                    QStringLiteral("before"), QStringLiteral("after"));
    out.set(QStringLiteral("written"), false);
    if (options.dryRun) return kExitOk;

    const WriteResult result = WriteAndVerify(bench, plan);
    if (result.code == kExitMismatch) {
        for (const QString& line : result.differences) CliOutput::message(line);
        out.set(QStringLiteral("mismatches"), QJsonArray::fromStringList(result.differences));
    }
    if (result.code != kExitOk) return out.fail(result.code, result.error, result.logged);
    out.set(QStringLiteral("written"), true);
    out.line(QStringLiteral("Written and verified."));
    return kExitOk;
}

int RunDiffWithServo(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const QString& path = options.files.front();
    const ParameterImage present = ReadPresentImage(bench);
    if (present.code != kExitOk) return out.fail(present.code, present.error);
    const ParameterImage file = LoadParameterImage(path, present.kind, present.bytes.data(), bench.errors);
    if (file.code != kExitOk) return out.fail(file.code, file.error);
    showDifferences(out, file, present, QStringLiteral("%1: %2 (file), %3 (servo)"), QStringLiteral("differences"),
                    QStringLiteral("file"), QStringLiteral("servo"));
    return kExitOk;
}

int RunDiffFiles(const CliOptions& options, CliOutput& out)
{
    StderrErrorBox errors;
    const QString& pathA = options.files[0];
    const QString& pathB = options.files[1];
    // A readable file says its kind; a .svo of 95 bytes does not, and takes the other file's.
    const bool bSaysKind = isJson(pathB) && !isJson(pathA);
    ParameterImage b;
    if (bSaysKind) {
        b = LoadParameterImage(pathB, 0, nullptr, errors);
        if (b.code != kExitOk) return out.fail(b.code, b.error);
    }
    const ParameterImage a = LoadParameterImage(pathA, b.kind, nullptr, errors);
    if (a.code != kExitOk) return out.fail(a.code, a.error);
    if (!bSaysKind) {
        b = LoadParameterImage(pathB, isJson(pathB) ? 0 : a.kind, nullptr, errors, a.kind);
        if (b.code != kExitOk) return out.fail(b.code, b.error);
    }
    if (a.kind != b.kind)
        return out.fail(kExitFile, QStringLiteral("%1 is for kind %2, %3 for kind %4: nothing to compare.")
                                       .arg(pathA).arg(a.kind).arg(pathB).arg(b.kind));
    out.set(QStringLiteral("kind"), a.kind);
    showDifferences(out, a, b, QStringLiteral("%1: %2 (A), %3 (B)"), QStringLiteral("differences"),
                    QStringLiteral("a"), QStringLiteral("b"));
    return kExitOk;
}
