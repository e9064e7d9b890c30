#include "files/ParameterFiles.h"

#include "files/DialogFilters.h"
#include "files/FileAccess.h"
#include "files/FileImages.h"
#include "files/ReadableParameters.h"
#include "files/ServoFacts.h"
#include "link/Session.h"
#include "memory/ServoIdentity.h"
#include "memory/ServoKinds.h"
#include "params/commands/KindParameters.h"
#include "params/editor/EditorChanges.h"
#include "params/editor/HeadlessEditor.h"
#include "platform/UserSeams.h"

#include <QDir>

namespace {

const QString kWrongLength = QStringLiteral("Incorrect config file,please check it.");
const QString kNoKindToSave = QStringLiteral("No servo kind known: nothing saved.");
const QString kNoKindToOpen = QStringLiteral("No servo kind known: nothing opened.");
const QString kNothingRead = QStringLiteral(
    "Nothing opened: this servo's parameters have not been read yet, and the file's values apply to them. "
    "Press Read, then Open the file again.");

const QString kOtherKindQuestion = QStringLiteral(
    "%1 was saved from a kind-%2 servo, and the servo here is of kind %3. Its bytes mean other settings on a "
    "kind-%3 servo. Open it for this kind-%3 servo anyway?");
const QString kOpenAnyway = QStringLiteral("Open anyway");
const QString kCancel = QStringLiteral("Cancel");

QString SavedLine(const QString& path) { return QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)); }

QString LoadedLine(const QString& path)
{
    return QStringLiteral("Loaded %1: press Write to send it to the servo").arg(QDir::toNativeSeparators(path));
}

}  // namespace

ParameterFiles::ParameterFiles(Session& session, BlockEditor& editor, EditorChanges& changes,
                               WorkingBlock& workingBlock, FileDialogs& dialogs, ErrorBox& errors,
                               Questions& questions)
    : session_(session),
      editor_(editor),
      changes_(changes),
      workingBlock_(workingBlock),
      dialogs_(dialogs),
      errors_(errors),
      questions_(questions)
{
}

void ParameterFiles::openFile()
{
    const auto path = dialogs_.getOpenFileName(kOpenDialogFilters, kOpenSvoEntry);
    if (!path) return;
    if (IsReadableFile(*path)) {
        openReadable(*path);
        return;
    }
    const std::int32_t kind = session_.state.ServoKind;
    const qsizetype expected = ParameterImageLength(kind);
    // One byte more than expected tells a longer file from one of the right length.
    const auto content = ReadFileStart(*path, expected + 1, errors_);
    if (!content) return;
    if (content->size() != expected) {
        session_.cxm1.append(kWrongLength);
        return;
    }
    // The file carries no kind, but the servo name it holds may tell another kind's.
    const std::int32_t named =
        expected == kBlockLength ? KindNamedInBlock(reinterpret_cast<const std::uint8_t*>(content->constData())) : 0;
    if (kind != kKindNone && named != kKindNone && named != kind &&
        !questions_.ask(kOtherKindQuestion.arg(QDir::toNativeSeparators(*path)).arg(named).arg(kind),
                        kOpenAnyway, kCancel))
        return;
    if (!changes_.mayDiscardEdits(questions_)) return;
    std::copy_n(content->constData(), expected, workingBlock_.begin());
    editor_.ShowParameters(kind, workingBlock_.data());
    // The user chose these values for the servo now attached: Write may send them.
    session_.state.EditorMatchesServo = true;
    showOpened(kind, *path);
}

void ParameterFiles::saveFile()
{
    if (!kindCanBeSaved()) return;
    const auto path = dialogs_.getSaveFileName(kSaveDialogFilters, kSaveSvoEntry);
    // The poll runs while the dialog is open and may have changed the kind.
    if (!path || !kindCanBeSaved()) return;

    const std::int32_t kind = session_.state.ServoKind;
    // Assembled in a copy so that a file that cannot be created leaves the working block as it was.
    WorkingBlock image = assembled();
    // A .svo says where it came from only through the servo's own name and date in its bytes.
    if (const std::uint8_t* servo = servoBytes()) {
        const auto roles = FindServoKind(kind)->imageRoles();
        for (std::size_t i = 0; i < roles.size(); ++i)
            if (roles[i] == ByteRole::Identity) image[i] = servo[i];
    }
    const QByteArray content =
        IsReadableFile(*path) ? readableDocument()
                          : QByteArray(reinterpret_cast<const char*>(image.data()), ParameterImageLength(kind));
    if (!WriteWholeFile(*path, content, errors_)) return;
    workingBlock_ = image;
    // Kept in the file: leaving loses nothing now, though the servo still holds other values.
    changes_.valuesKept(kind, image.data());
    session_.cxm1.append(SavedLine(*path));
}

WorkingBlock ParameterFiles::assembled() const
{
    WorkingBlock block = workingBlock_;
    editor_.BuildParameters(session_.state.ServoKind, block.data());
    return block;
}

QByteArray ParameterFiles::readableDocument() const
{
    // The parameters are the editor's; raw is only ever the servo's own bytes, since the working
    // block may still hold another servo's or none at all.
    const std::int32_t kind = session_.state.ServoKind;
    const std::uint8_t* servo = servoBytes();
    WorkingBlock block = workingBlock_;
    if (servo) std::copy_n(servo, ParameterImageLength(kind), block.begin());
    editor_.BuildParameters(kind, block.data());
    return writeReadableParameters(kind, block.data(), CurrentServoFacts(session_).servo, servo);
}

const std::uint8_t* ParameterFiles::servoBytes() const
{
    const auto& image = session_.state.ServoImage;
    return image && image->kind == session_.state.ServoKind ? image->bytes.data() : nullptr;
}

// As servo-cli write applies a readable file: the keys it names change the servo's values as last
// read, the rest stays; the editor then shows the result for Write to send.
void ParameterFiles::openReadable(const QString& path)
{
    const std::int32_t kind = session_.state.ServoKind;
    if (kind == kKindNone) {
        session_.cxm1.append(kNoKindToOpen);
        return;
    }
    const auto& servo = session_.state.ServoImage;
    if (!servo || servo->kind != kind) {
        session_.cxm1.append(kNothingRead);
        return;
    }
    const ServoDescription facts = CurrentServoFacts(session_).servo;
    // A backup of this very servo may go back whole, if the user wants that.
    if (restoreOffer_) {
        const FileWritePlan restore = PlanFileWrite(path, *servo, facts, FileUse::Restore, errors_);
        if (restore.outcome == Outcome::FileFailed) return;  // the error box said why
        if (restore.ok() && !restore.changedBytes.empty() && restoreOffer_(path, restore)) return;
    }
    const FileWritePlan plan = PlanFileWrite(path, *servo, facts, FileUse::Apply, errors_);
    if (plan.outcome == Outcome::FileFailed) return;  // the error box said why
    if (!plan.ok()) {
        session_.cxm1.append(plan.error);
        return;
    }
    if (!changes_.mayDiscardEdits(questions_)) return;
    for (const QString& note : plan.notes) session_.cxm1.append(note);
    std::copy_n(plan.target.bytes.begin(), ParameterImageLength(kind), workingBlock_.begin());
    editor_.ShowParameters(kind, workingBlock_.data());
    session_.state.EditorMatchesServo = true;
    showOpened(kind, path);
}

void ParameterFiles::showOpened(std::int32_t kind, const QString& path)
{
    session_.cxm1.append(LoadedLine(path));
    if (editorBlockLength(kind) == 0) return;  // loaded, not shown
    changes_.valuesKept(kind, workingBlock_.data());
    for (const QString& line : changes_.changeLines()) session_.cxm1.append(line);
}

bool ParameterFiles::kindCanBeSaved()
{
    const ServoKind* kind = FindServoKind(session_.state.ServoKind);
    if (kind && kind->hasEditor) return true;
    session_.cxm1.append(kNoKindToSave);
    return false;
}
