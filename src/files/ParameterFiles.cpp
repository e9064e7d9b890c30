#include "files/ParameterFiles.h"

#include "files/DialogFilters.h"
#include "files/FileAccess.h"
#include "files/ReadableParameters.h"
#include "files/ServoFacts.h"
#include "link/Session.h"
#include "params/commands/KindParameters.h"
#include "params/editor/EditorChanges.h"
#include "params/editor/HeadlessEditor.h"
#include "platform/UserSeams.h"

#include <QDir>

namespace {

const QString kWrongLength = QStringLiteral("Incorrect config file,please check it.");
const QString kNoKindToSave = QStringLiteral("No servo kind known: nothing saved.");
const QString kNoKindToOpen = QStringLiteral("No servo kind known: nothing opened.");

// Far beyond any readable parameter file.
constexpr qint64 kReadableMaxBytes = 1 << 20;

bool isReadable(const QString& path)
{
    return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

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

void ParameterFiles::imgOpenClick()
{
    const auto path = dialogs_.getOpenFileName(kOpenDialogFilters, kOpenSvoEntry);
    if (!path) return;
    if (isReadable(*path)) {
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
    if (!changes_.mayDiscardEdits(questions_)) return;
    std::copy_n(content->constData(), expected, workingBlock_.begin());
    ShowParametersOfKind(editor_, kind, workingBlock_.data());
    // The user chose these values for the servo now attached: Write may send them.
    session_.state.EditorMatchesServo = true;
    showOpened(kind, *path);
}

void ParameterFiles::imgSaveClick()
{
    if (!kindCanBeSaved()) return;
    const auto path = dialogs_.getSaveFileName(kSaveDialogFilters, kSaveSvoEntry);
    // The poll runs while the dialog is open and may have changed the kind.
    if (!path || !kindCanBeSaved()) return;

    const std::int32_t kind = session_.state.ServoKind;
    // Assembled in a copy so that a file that cannot be created leaves the working block as it was.
    const WorkingBlock image = assembled();
    const QByteArray content =
        isReadable(*path) ? writeReadableParameters(kind, image.data(), CurrentServoFacts(session_).servo)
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
    BuildParametersOfKind(editor_, session_.state.ServoKind, block.data());
    return block;
}

// As servo-cli write applies a readable file, but into the editor only: the keys it has change
// what the editor shows, the rest stays.
void ParameterFiles::openReadable(const QString& path)
{
    const std::int32_t kind = session_.state.ServoKind;
    if (kind == kKindNone) {
        session_.cxm1.append(kNoKindToOpen);
        return;
    }
    const auto content = ReadFileStart(path, kReadableMaxBytes, errors_);
    if (!content) return;
    const WorkingBlock base = assembled();
    const ReadableResult result = readReadableParameters(*content, kind, base.data());
    if (!result.ok) {
        session_.cxm1.append(result.message);
        return;
    }
    if (!changes_.mayDiscardEdits(questions_)) return;
    std::copy_n(result.block.begin(), ParameterImageLength(kind), workingBlock_.begin());
    ShowParametersOfKind(editor_, kind, workingBlock_.data());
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
    const std::int32_t kind = session_.state.ServoKind;
    if (kind == kKind850 || kind == kKind855 || kind == kKind438) return true;
    session_.cxm1.append(kNoKindToSave);
    return false;
}
