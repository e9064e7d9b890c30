/*
 * Turns parameter files into images of a servo kind, and plans writes to the servo from them.
 * LoadFileImage picks the reader by suffix: loadJson applies the named parameters of a .json over
 * a base image, and loadSvo takes any other file as raw bytes, checked by length and by the servo
 * name they may hold. PlanFileWrite loads the file against the servo's present image and then
 * branches: a restore needs raw bytes from this same servo, while an apply sends a .svo through a
 * headless editor onto the present bytes. ImageToSend gives the target, and DifferingBytes lists
 * the offsets it changes. Every refusal carries the plan as filled so far, whose target still
 * equals the present image.
 */
#include "files/FileImages.h"

#include "files/FileAccess.h"
#include "memory/ServoIdentity.h"
#include "memory/ServoKinds.h"
#include "params/editor/HeadlessEditor.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Limit for a .json in bytes (1 MiB); loadJson reads one byte past it so that a longer file can be
// told apart and refused.
constexpr qint64 kMaxReadableFile = 1 << 20;

const QString kRawLeftOut = QStringLiteral(
    "%1: its raw bytes are left out; only the parameters it names are written. A restore writes raw bytes back to "
    "the servo they came from.");

// The image and raw fields keep their defaults; callers look only at outcome and error.
FileImage refused(Outcome outcome, const QString& error)
{
    FileImage file;
    file.outcome = outcome;
    file.error = error;
    return file;
}

// The kind the servo name in a block-long file names; 0 for none.
std::int32_t namedKind(const QByteArray& content)
{
    // Only a file of exactly one block is searched for a servo name; any other length names no
    // kind.
    if (content.size() != kBlockLength) return kKindNone;
    return KindNamedInBlock(reinterpret_cast<const std::uint8_t*>(content.constData()));
}

// With a nonzero `kind` no guessing is done, so `kindHint` matters only when `kind` is 0.
FileImage loadSvo(const QString& path, std::int32_t kind, ErrorBox& errors, std::int32_t kindHint)
{
    // One byte more than a block tells a longer file from one of the right length.
    const auto content = ReadFileStart(path, kBlockLength + 1, errors);
    if (!content) return refused(Outcome::FileFailed, QStringLiteral("%1: cannot be read.").arg(path));
    const std::int32_t named = namedKind(*content);
    if (kind == kKindNone) {
        // The length is all a .svo says of its kind, besides a servo's name it may hold: the named
        // kind, else the hint where it fits, else the first kind with an editor whose image is that long.
        const auto fits = [&](const ServoKind& k) { return k.hasEditor && k.parameters.length == content->size(); };
        const ServoKind* byName = FindServoKind(named);
        const ServoKind* hinted = FindServoKind(kindHint);
        const auto kinds = ServoKinds();
        const auto byLength = std::find_if(kinds.begin(), kinds.end(), fits);
        // A kind counts only if it has an editor and its image length equals the file's. If the
        // named kind's length differs, the hint is tried next, then the first fitting kind in
        // ServoKinds order. If none fits, `kindHint` is kept as it is and the length check below
        // decides.
        kind = byName && fits(*byName)    ? byName->code
               : hinted && fits(*hinted)  ? hinted->code
               : byLength != kinds.end() ? byLength->code
                                          : kindHint;
    }
    const qsizetype expected = ParameterImageLength(kind);
    if (content->size() != expected)
        return refused(Outcome::FileRefused, QStringLiteral("%1: not a parameter file of a kind-%2 servo (%3 bytes, not %4).")
                                                 .arg(path).arg(kind).arg(content->size()).arg(expected));
    // This also covers a file whose named kind did not fit its length when the kind was being
    // guessed: the name still outranks the kind that was chosen.
    if (named != kKindNone && named != kind)
        return refused(Outcome::FileRefused, OtherKindLine(path, named, kind));
    FileImage file;
    file.image.kind = kind;
    // The length check above guarantees that exactly `expected` bytes are present.
    std::copy_n(content->constData(), expected, file.image.bytes.begin());
    return file;
}

FileImage loadJson(const QString& path, std::int32_t kind, const std::uint8_t* base, RawUse rawUse, ErrorBox& errors)
{
    const auto content = ReadFileStart(path, kMaxReadableFile + 1, errors);
    if (!content) return refused(Outcome::FileFailed, QStringLiteral("%1: cannot be read.").arg(path));
    if (content->size() > kMaxReadableFile) return refused(Outcome::FileRefused, QStringLiteral("%1: too large.").arg(path));
    // The refusal text from the reader gets the path put in front of it; on success the kind comes
    // from the reader, not from `kind`.
    const ReadableResult result = readReadableParameters(*content, kind, base, rawUse);
    if (!result.ok) return refused(Outcome::FileRefused, QStringLiteral("%1: %2").arg(path, result.message));
    FileImage file;
    file.image.kind = result.kind;
    file.image.bytes = result.block;
    file.hasRaw = result.hasRaw;
    file.servo = result.servo;
    return file;
}

// Copies `base`, so present, target and any notes gathered so far survive into the refusal.
FileWritePlan refusedPlan(const FileWritePlan& base, Outcome outcome, const QString& error)
{
    FileWritePlan plan = base;
    plan.outcome = outcome;
    plan.error = error;
    return plan;
}

// A .svo holds what Save assembled from the editor: it goes through the editor onto the servo's
// bytes, as Open and Write do in the window.
KindImage svoOnto(const KindImage& present, const KindImage& svo)
{
    // Starting from `present` keeps every byte the editor does not build as the servo's own.
    // show() loads the file's values into the sheet, and build() writes them over those bytes.
    KindImage target = present;
    HeadlessEditor sheet(present.kind);
    sheet.show(svo.bytes.data());
    sheet.build(target.bytes.data());
    return target;
}

QString identityText(const ServoDescription& servo)
{
    return QStringLiteral("%1 (made %2)").arg(servo.name.trimmed(), servo.productionDate);
}

// Name and date do not make a servo unique, but a file from a servo that differs in them is
// certainly another servo's.
std::optional<QString> otherServo(const QString& path, const FileImage& file, const KindImage& present,
                                  const ServoDescription& servo)
{
    // The kind is known here because PlanFileWrite refused unknown kinds before any load. With
    // identity bytes in the image, those bytes are compared; otherwise the trimmed name and the
    // production date from the .json are compared with `servo`.
    const ServoKind* kind = FindServoKind(present.kind);
    const bool identityInImage = std::find(kind->imageRoles().begin(), kind->imageRoles().end(), ByteRole::Identity) !=
                                 kind->imageRoles().end();
    const bool differs = identityInImage ? !DifferingIdentity(present, file.image).empty()
                                         : file.servo.name.trimmed() != servo.name.trimmed() ||
                                               file.servo.productionDate != servo.productionDate;
    if (!differs) return std::nullopt;
    return QStringLiteral("%1 is from the servo %2, not from this servo %3: nothing restored.")
        .arg(path, identityText(file.servo), identityText(servo));
}

}  // namespace

QString OtherKindLine(const QString& path, std::int32_t fileKind, std::int32_t servoKind)
{
    return QStringLiteral("%1 was saved from a kind-%2 servo, and the servo is of kind %3: they are of different kinds.")
        .arg(path)
        .arg(fileKind)
        .arg(servoKind);
}

bool IsReadableFile(const QString& path)
{
    // suffix() is the text after the last dot, compared without case: "a.JSON" counts,
    // "a.json.svo" does not.
    return QFileInfo(path).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0;
}

FileImage LoadFileImage(const QString& path, std::int32_t kind, const std::uint8_t* base, RawUse rawUse,
                        ErrorBox& errors, std::int32_t kindHint)
{
    return IsReadableFile(path) ? loadJson(path, kind, base, rawUse, errors) : loadSvo(path, kind, errors, kindHint);
}

FileWritePlan PlanFileWrite(const QString& path, const KindImage& present, const ServoDescription& servo,
                            FileUse use, ErrorBox& errors)
{
    FileWritePlan plan;
    plan.present = present;
    plan.target = present;
    const ServoKind* kind = FindServoKind(present.kind);
    if (!kind || !kind->hasEditor)
        return refusedPlan(plan, Outcome::FileRefused,
                           QStringLiteral("A kind-%1 servo has no parameters a file can set.").arg(present.kind));
    const bool json = IsReadableFile(path);
    // Only a .json can carry raw bytes; a .svo is refused before it is read.
    if (use == FileUse::Restore && !json)
        return refusedPlan(plan, Outcome::FileRefused,
                           QStringLiteral("%1: a restore takes a .json file with raw bytes (a backup, or a file "
                                          "servo-cli read saved).").arg(path));

    // The file is loaded as the present kind, so loadSvo never guesses a kind here.
    const RawUse rawUse = use == FileUse::Restore ? RawUse::Start : RawUse::Ignore;
    const FileImage file = LoadFileImage(path, present.kind, present.bytes.data(), rawUse, errors);
    if (file.outcome != Outcome::Done) return refusedPlan(plan, file.outcome, file.error);

    if (use == FileUse::Restore) {
        if (!file.hasRaw)
            return refusedPlan(plan, Outcome::FileRefused, QStringLiteral("%1: no raw bytes to restore.").arg(path));
        // Checked only after raw bytes are known to exist, so a file without raw bytes is refused
        // for that reason first.
        if (const auto other = otherServo(path, file, present, servo))
            return refusedPlan(plan, Outcome::FileRefused, *other);
        plan.scope = WriteScope::Restore;
        plan.target = ImageToSend(present, file.image, WriteScope::Restore);
    } else {
        // A .json has already been applied onto the present bytes as its base. A .svo still needs
        // the editor to lay it over them.
        if (file.hasRaw) plan.notes << kRawLeftOut.arg(path);
        const KindImage proposed = json ? file.image : svoOnto(present, file.image);
        plan.target = ImageToSend(present, proposed, WriteScope::Settings);
    }
    // Filled for restores and applies alike; an empty list means the write would change nothing.
    plan.changedBytes = DifferingBytes(present, plan.target);
    return plan;
}
