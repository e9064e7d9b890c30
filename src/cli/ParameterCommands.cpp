/*
 * Runs read, write, restore, default and the two diffs. Images come from the servo through the
 * Workbench or from files through LoadFileImage. changedParameters lists what differs, shown once
 * as text lines and once as a JSON array whose values come from the readable format. Write and
 * restore first build a FileWritePlan and list it. They send it only without a dry run (restore
 * also needs a yes on the terminal), then end through FinishWrite. Both diffs exit with 5 when a
 * parameter differs.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CommandResult.h"
#include "cli/ExitCode.h"
#include "cli/Workbench.h"
#include "files/FileAccess.h"
#include "files/FileImages.h"
#include "files/ReadableParameters.h"
#include "files/ServoFacts.h"
#include "params/editor/NamedParameters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The parameters of an image as the readable format writes them: numbers as numbers, with the
// unit in the key ("pwm_power_percent": 90.2).
QJsonObject readableParameters(const KindImage& image)
{
    // The image goes through the readable writer and back through the JSON parser, so the values
    // have the same keys and types as in a saved readable file.
    const QByteArray text = writeReadableParameters(image.kind, image.bytes.data(), {}, nullptr);
    return QJsonDocument::fromJson(text).object().value(QStringLiteral("parameters")).toObject();
}

// One value of those parameters by its dotted key ("overload_protection.levels.1.time_s").
QJsonValue valueAt(const QJsonObject& parameters, const QString& dottedKey)
{
    QJsonValue value = parameters;
    for (const QString& step : dottedKey.split(QLatin1Char('.'))) {
        bool index = false;
        const int i = step.toInt(&index);
        // A step that parses as an integer indexes an array; any other step names an object key,
        // so "levels.1" takes element 1 of "levels". An absent key gives an undefined value.
        value = index ? value.toArray().at(i) : value.toObject().value(step);
    }
    return value;
}

// Lists the differences of two images on both outputs; "No differences." when there are none.
// True when a parameter differs.
bool showDifferences(CliOutput& out, const KindImage& a, const KindImage& b, const QString& pattern,
                     const QString& field, const QString& aKey, const QString& bKey)
{
    // The kind of `a` is used to read both blocks.
    const auto changes = changedParameters(a.kind, a.bytes.data(), b.bytes.data());
    const QJsonObject aValues = readableParameters(a), bValues = readableParameters(b);
    QJsonArray array;
    for (const ParameterChange& change : changes) {
        out.line(pattern.arg(change.caption, change.before, change.after));
        // Each entry holds the dotted key, the caption and both values, under the key names the
        // caller chooses: "before"/"after", "file"/"servo" or "a"/"b".
        array.append(QJsonObject{{QStringLiteral("key"), change.key},
                                 {QStringLiteral("caption"), change.caption},
                                 {aKey, valueAt(aValues, change.key)},
                                 {bKey, valueAt(bValues, change.key)}});
    }
    if (changes.isEmpty()) out.line(QStringLiteral("No differences."));
    // A .svo holds only what Save assembles from the editor: other bytes may differ without meaning.
    if (changes.isEmpty() && a != b)
        CliOutput::message(QStringLiteral("No parameter differs; some bytes no parameter shows do."));
    out.set(field, array);
    // Only parameter changes count here, not other bytes.
    return !changes.isEmpty();
}

QString hexByte(std::uint8_t byte)
{
    // One byte as two lowercase hex digits: 10 gives "0x0a".
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

int saveRead(Workbench& bench, const QString& path, const KindImage& image, CliOutput& out)
{
    bench.errors.reset();
    // A readable path gets the readable text with the servo's facts; any other path gets the raw
    // block, exactly ParameterImageLength bytes for the kind.
    const QByteArray content =
        IsReadableFile(path)
            ? writeReadableParameters(image.kind, image.bytes.data(), CurrentServoFacts(bench.session()).servo)
            : QByteArray(reinterpret_cast<const char*>(image.bytes.data()), ParameterImageLength(image.kind));
    if (!WriteWholeFile(path, content, bench.errors))
        return out.fail(kExitFile, QStringLiteral("%1: cannot be written.").arg(path));
    out.set(QStringLiteral("file"), path);
    CliOutput::message(QStringLiteral("Saved ") + path);
    return kExitOk;
}

// A plan that cannot be sent: the servo could not be read, or the file is refused.
int failPlan(CliOutput& out, const FileWritePlan& plan)
{
    // The plan's outcome chooses the exit code, and its error is the message.
    return out.fail(ExitCodeFor(plan.outcome), plan.error);
}

}  // namespace

int RunRead(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const CommandOutcome read = bench.commands.servo.read();
    const auto& image = bench.session().state.ServoImage;
    // Both are needed: a read that ran but left no image in the session also fails.
    if (!read.ok() || !image) return FailWithOutcome(out, ServoCommand::Read, read, QStringLiteral("Read did not run."));

    for (const NamedParameter& p : namedParameters(image->kind, image->bytes.data()))
        out.line(p.caption + QLatin1Char(' ') + p.shown);
    out.set(QStringLiteral("kind"), image->kind);
    out.set(QStringLiteral("parameters"), readableParameters(*image));
    // With an output path the image is also saved. A failed save ends with the file code even
    // though the parameters were already printed.
    return options.output.isEmpty() ? kExitOk : saveRead(bench, options.output, *image, out);
}

int RunWrite(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const FileWritePlan plan = bench.commands.planFileWrite(options.files.front(), FileUse::Apply);
    if (!plan.ok()) return failPlan(out, plan);
    for (const QString& note : plan.notes) CliOutput::message(note);
    showDifferences(out, plan.present, plan.target, QStringLiteral("%1: %2 -> %3"), QStringLiteral("changes"),
                    QStringLiteral("before"), QStringLiteral("after"));
    // "written" starts false; FinishWrite sets it to true for the outcomes where the write was
    // sent.
    out.set(QStringLiteral("written"), false);
    // A dry run ends after listing the changes, and nothing is sent.
    if (options.dryRun) return kExitOk;
    return FinishWrite(out, ServoCommand::Write, bench.commands.writePlan(plan));
}

int RunRestore(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const FileWritePlan plan = bench.commands.planFileWrite(options.files.front(), FileUse::Restore);
    if (!plan.ok()) return failPlan(out, plan);
    QJsonArray bytes;
    // Restore lists raw bytes, not parameters: each changed offset with its old and new value.
    for (std::size_t offset : plan.changedBytes) {
        const std::uint8_t before = plan.present.bytes[offset], after = plan.target.bytes[offset];
        out.line(QStringLiteral("byte %1: %2 -> %3").arg(offset).arg(hexByte(before), hexByte(after)));
        bytes.append(QJsonObject{{QStringLiteral("offset"), int(offset)},
                                 {QStringLiteral("before"), before},
                                 {QStringLiteral("after"), after}});
    }
    if (plan.changedBytes.empty()) out.line(QStringLiteral("No differences."));
    out.set(QStringLiteral("bytes"), bytes);
    out.set(QStringLiteral("written"), false);
    // When no byte changes, the question is skipped as well.
    if (options.dryRun || plan.changedBytes.empty()) return kExitOk;
    const QString question = QStringLiteral("Restore %1 byte(s) of %2 from %3?")
                                 .arg(plan.changedBytes.size())
                                 .arg(CurrentServoFacts(bench.session()).servo.name, options.files.front());
    // options.yes answers the question without asking; a refusal fails with the device code.
    if (!AskOnTerminal(question, options.yes))
        return out.fail(kExitDevice, QStringLiteral("Nothing restored."));
    return FinishWrite(out, ServoCommand::Restore, bench.commands.writePlan(plan));
}

int RunDefault(Workbench& bench, const CliOptions&, CliOutput& out)
{
    // What the servo holds now, to list what the factory settings change.
    const std::optional<KindImage> before = bench.commands.readPresentImage();
    // `before` was read ahead of the restore and may be empty.
    const CommandOutcome outcome = bench.commands.servo.restoreDefaults();
    switch (outcome.outcome) {
    case Outcome::Done: break;
    case Outcome::Cancelled: return out.fail(kExitDevice, QStringLiteral("Nothing restored."));
    case Outcome::Busy: return out.fail(kExitDevice, QStringLiteral("Default did not run: the adapter was busy."));
    default: return FailWithOutcome(out, ServoCommand::Default, outcome, QStringLiteral("Default did not run."));
    }
    const auto& after = bench.session().state.ServoImage;
    // Changes are listed only when both images exist and share a kind; otherwise Default succeeds
    // without a list.
    if (before && after && after->kind == before->kind)
        showDifferences(out, *before, *after, QStringLiteral("%1: %2 -> %3"), QStringLiteral("changes"),
                        QStringLiteral("before"), QStringLiteral("after"));
    return kExitOk;
}

int RunDiffWithServo(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const QString& path = options.files.front();
    // The servo is read first, so the file is loaded against its kind and its present bytes.
    const std::optional<KindImage> present = bench.commands.readPresentImage();
    if (!present) return out.fail(kExitDevice, QStringLiteral("Cannot read the servo's parameters."));
    const FileImage file = LoadFileImage(path, present->kind, present->bytes.data(), RawUse::Start, bench.errors);
    if (file.outcome != Outcome::Done) return out.fail(ExitCodeFor(file.outcome), file.error);
    const bool differ = showDifferences(out, file.image, *present, QStringLiteral("%1: %2 (file), %3 (servo)"),
                                        QStringLiteral("differences"), QStringLiteral("file"), QStringLiteral("servo"));
    // Exit 5 when a parameter differs, and 0 otherwise, even when other bytes differ.
    return differ ? kExitDiffers : kExitOk;
}

int RunDiffFiles(const CliOptions& options, CliOutput& out)
{
    // No servo is involved here, so errors go to a StderrErrorBox of its own rather than the
    // bench's.
    StderrErrorBox errors;
    const QString& pathA = options.files[0];
    const QString& pathB = options.files[1];
    // A readable file says its kind; a .svo of 95 bytes may name it in its servo name, else it
    // takes the other file's.
    const bool bSaysKind = IsReadableFile(pathB) && !IsReadableFile(pathA);
    // Load order: when only B is readable, B loads first and its kind is the hint for A; otherwise
    // A loads first and gives its kind as the hint for B.
    FileImage b;
    if (bSaysKind) {
        b = LoadFileImage(pathB, 0, nullptr, RawUse::Start, errors);
        if (b.outcome != Outcome::Done) return out.fail(ExitCodeFor(b.outcome), b.error);
    }
    const FileImage a = LoadFileImage(pathA, 0, nullptr, RawUse::Start, errors, b.image.kind);
    if (a.outcome != Outcome::Done) return out.fail(ExitCodeFor(a.outcome), a.error);
    if (!bSaysKind) {
        b = LoadFileImage(pathB, 0, nullptr, RawUse::Start, errors, a.image.kind);
        if (b.outcome != Outcome::Done) return out.fail(ExitCodeFor(b.outcome), b.error);
    }
    // Files of different kinds cannot be compared parameter by parameter, so this is a file error
    // (exit 3).
    if (a.image.kind != b.image.kind)
        return out.fail(kExitFile, QStringLiteral("%1 is for kind %2, %3 for kind %4: nothing to compare.")
                                       .arg(pathA).arg(a.image.kind).arg(pathB).arg(b.image.kind));
    out.set(QStringLiteral("kind"), a.image.kind);
    const bool differ = showDifferences(out, a.image, b.image, QStringLiteral("%1: %2 (A), %3 (B)"),
                                        QStringLiteral("differences"), QStringLiteral("a"), QStringLiteral("b"));
    return differ ? kExitDiffers : kExitOk;
}
