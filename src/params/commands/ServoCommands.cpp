/*
 * Runs Read, Write, Default and the file writes against the session's servo, each as one pass that
 * checks the shared LinkState, talks to the adapter channel, updates state and edit marks, then
 * ends in finish, which stamps the backup path and logs the outcome's lines. Read picks its path
 * by kind: kinds with an identity record are read directly, others first answer a version query
 * that names the kind. Writes pass a common gate, read the servo's present bytes, stop when
 * nothing would change, keep a backup, then hand the image to send. send copies it into the shared
 * working block, writes it and, when verifying, reads it back to compare. backupFile_ is cleared
 * as each command starts, so finish reports only a backup that command kept.
 */
#include "params/commands/ServoCommands.h"

#include "link/ProductionGate.h"
#include "link/ServoText.h"
#include "link/Session.h"
#include "memory/ServoIdentity.h"
#include "memory/ServoKinds.h"
#include "memory/VersionAnswer.h"
#include "params/commands/CommandLines.h"
#include "params/commands/KindParameters.h"
#include "params/commands/ParameterBackup.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorChanges.h"
#include "params/editor/NamedParameters.h"
#include "platform/UserSeams.h"

#include <algorithm>
#include <chrono>

namespace {

const QString kDefaultQuestion =
    QStringLiteral("Restore factory settings of %1? The servo's present settings are kept in a backup.");
const QString kBackupReadFailed =
    QStringLiteral("Nothing sent: the servo's parameters could not be read for the backup.");
// Put in the mismatch detail instead of parameter names when only bytes outside every shown
// parameter differ.
const QString kOtherBytes = QStringLiteral("bytes no parameter shows");
const QString kForeignValues = QStringLiteral(
    "Nothing written: the editor still holds another servo's values. Read this servo or open a file first.");
const QString kValuesUnknown = QStringLiteral(
    "Nothing written: after Default the servo's values could not be read back, so the editor may hold the old "
    "ones. Press Read first.");

// Waited on the channel's sleeper between the version query and the parameter read in readBlock.
constexpr auto kReadPause = std::chrono::milliseconds(25);

// Copies only the first `length` bytes, so `length` must not exceed the image's array; the rest
// stays as a fresh KindImage holds it.
KindImage imageOf(std::int32_t kind, const std::uint8_t* bytes, std::size_t length)
{
    KindImage image;
    image.kind = kind;
    std::copy_n(bytes, length, image.bytes.begin());
    return image;
}

// "Travel Range: wrote 140, the servo holds 128", or the bytes where no parameter differs.
QStringList describeDifferences(const KindImage& sent, const KindImage& held, QStringList& names)
{
    // Each changed parameter adds its caption to `names` for the outcome's detail and one line
    // here; raw bytes are listed only when no parameter differs.
    QStringList lines;
    for (const ParameterChange& change : changedParameters(sent.kind, sent.bytes.data(), held.bytes.data())) {
        names << change.caption;
        lines << QStringLiteral("%1: wrote %2, the servo holds %3").arg(change.caption, change.before, change.after);
    }
    if (!lines.isEmpty()) return lines;
    names << kOtherBytes;
    // Pads to two hex digits, so 5 becomes 0x05.
    const auto hex = [](std::uint8_t byte) { return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0')); };
    // Only indices below the kind's sentLength are listed, e.g. byte 7 sent as 140 and held as 128
    // gives "byte 7: wrote 0x8c, the servo holds 0x80".
    for (std::size_t i : DifferingBytes(sent, held))
        if (i < FindServoKind(sent.kind)->sentLength())
            lines << QStringLiteral("byte %1: wrote %2, the servo holds %3").arg(i).arg(hex(sent.bytes[i]), hex(held.bytes[i]));
    return lines;
}

// kind defaults to kKindNone for gates that fail before any kind is known; no image, backup or
// differences are attached.
CommandOutcome outcomeOf(Outcome what, std::int32_t kind = kKindNone, const QString& detail = {})
{
    CommandOutcome outcome;
    outcome.outcome = what;
    outcome.kind = kind;
    outcome.detail = detail;
    return outcome;
}

CommandOutcome written(CommandOutcome outcome, const KindImage& image)
{
    outcome.written = image;
    return outcome;
}

}  // namespace

ServoCommands::ServoCommands(Session& session, BlockEditor& editor, EditorChanges& changes,
                             WorkingBlock& workingBlock, Questions& questions, HighLevelFiles& highLevel,
                             ParameterBackup& backup)
    : session_(session),
      editor_(editor),
      changes_(changes),
      workingBlock_(workingBlock),
      questions_(questions),
      highLevel_(highLevel),
      backup_(backup)
{
}

// Every logged path ends here. The backup path is copied in before ReportOutcome, so the log and
// the caller see the same file. Only send passes partlyWritten.
CommandOutcome ServoCommands::finish(ServoCommand command, CommandOutcome outcome, bool partlyWritten)
{
    outcome.backup = backupFile_;
    ReportOutcome(session_.cxm1, command, outcome, partlyWritten, nextSteps_, voice_);
    return outcome;
}

// The discard question is asked only when a read could start; with no adapter or a busy poll,
// readParameters logs NotReady or Busy without asking. Declining returns Cancelled unlogged.
CommandOutcome ServoCommands::read(ReadMode mode, const FileChoice& dumpTo)
{
    const LinkState& state = session_.state;
    if (state.AdapterReady && !state.PollBusy && !changes_.mayDiscardEdits(questions_))
        return outcomeOf(Outcome::Cancelled, state.ServoKind);
    return readParameters(mode, dumpTo);
}

CommandOutcome ServoCommands::readParameters(ReadMode mode, const FileChoice& dumpTo)
{
    // Cleared so finish reports no backup from an earlier command.
    backupFile_.clear();
    const LinkState& state = session_.state;
    if (!state.AdapterReady) return finish(ServoCommand::Read, outcomeOf(Outcome::NotReady));
    if (state.PollBusy) return finish(ServoCommand::Read, outcomeOf(Outcome::Busy));
    // A kind whose identity has a record of its own is identified by the poll only.
    const ServoKind* kind = FindServoKind(state.ServoKind);
    if (kind && kind->identityRecord.length) return readRecord(*kind, mode, dumpTo);
    // With no known kind, or one without an identity record, the version query decides the kind.
    return readBlock(mode, dumpTo);
}

// Takes the kind from state and leaves name and date labels alone. dump runs after finish, so the
// file's result reaches the caller in outcome.file but not the logged lines.
CommandOutcome ServoCommands::readRecord(const ServoKind& kind, ReadMode mode, const FileChoice& dumpTo)
{
    KindImage image;
    image.kind = kind.code;
    if (!ReadParameterImage(session_.channel, kind, image.bytes.data()))
        return finish(ServoCommand::Read, outcomeOf(Outcome::ReadFailed, kind.code));
    showRead(kind, image.bytes.data());
    CommandOutcome outcome = finish(ServoCommand::Read, outcomeOf(Outcome::Done, kind.code));
    dump(kind, mode, dumpTo, image.bytes.data(), outcome);
    return outcome;
}

CommandOutcome ServoCommands::readBlock(ReadMode mode, const FileChoice& dumpTo)
{
    // Zeroed, so a failed query still parses to a defined answer; `answered` keeps it from being
    // used.
    std::array<std::uint8_t, kVersionLength> answerBytes{};
    const bool answered =
        session_.channel.ReadServoData(cmdVersion, kVersionAddress, answerBytes.data(), kVersionLength);
    const VersionAnswer answer = VersionAnswer::FromBytes(answerBytes.data());
    const ServoKind* kind = answered ? KindOfReadAnswer(answer.type, answer.version2) : nullptr;
    if (!kind) {
        // Clears kind, name and image so later commands do not act on the previous servo.
        forgetServo();
        return finish(ServoCommand::Read, outcomeOf(Outcome::NoAnswer));
    }
    // Stored before the parameter read, so a ReadFailed still leaves this kind in state.
    session_.state.ServoKind = kind->code;
    session_.shown.setFirmware(EditorPage::cxtbsht1, ServoText(answer.FirmwareText()));

    // Read's own buffer: the working block stays as it is.
    WorkingBlock block{};
    session_.channel.sleeper().Sleep(kReadPause);
    if (!ReadParameterImage(session_.channel, *kind, block.data()))
        return finish(ServoCommand::Read, outcomeOf(Outcome::ReadFailed, kind->code));
    // The image is kept because Write sends back what was read for such kinds, but nothing is
    // shown and the outcome is NoEditor.
    if (!kind->hasEditor) {
        session_.state.ServoImage = imageOf(kind->code, block.data(), kind->parameters.length);
        // Its name is not read: the previous servo's must not stand for it (an engineering file's
        // name test, a firmware file's model test).
        if (!kind->nameRead) session_.state.ServoNameText.clear();
        session_.shown.servoChanged();
        return finish(ServoCommand::Read, outcomeOf(Outcome::NoEditor, kind->code));
    }
    showIdentity(*kind, answer, block.data());
    showRead(*kind, block.data());
    CommandOutcome outcome = finish(ServoCommand::Read, outcomeOf(Outcome::Done, kind->code));
    dump(*kind, mode, dumpTo, block.data(), outcome);
    return outcome;
}

// With ServoKind at kKindNone, writeGate answers NoServo or NotRead until a read names a kind
// again.
void ServoCommands::forgetServo()
{
    session_.state.ServoKind = kKindNone;
    session_.state.ServoNameText.clear();
    session_.state.ServoImage.reset();
    session_.shown.clearIdentities();
}

void ServoCommands::showIdentity(const ServoKind& kind, const VersionAnswer& answer, const std::uint8_t* block)
{
    LinkState& state = session_.state;
    const ServoIdentity identity = IdentityFromBlock(answer, block);
    state.ServoNameText = identity.name;
    // Read fills the labels of the first page only; a kind with a page of its own keeps the poll's.
    if (kind.page == EditorPage::cxtbsht1) {
        session_.shown.setName(kind.page, ServoText(identity.name));
        session_.shown.setProductionDate(kind.page, ServoText(identity.productionDate));
    }
    // Only date-gated kinds check the block; every other kind has ProductionDateOk cleared so a
    // previous servo's pass does not carry over.
    if (kind.defaultGate == Gate::ProductionDate) {
        CheckProductionDate(state, block);
    } else {
        state.ProductionDateOk = false;
    }
    session_.shown.servoChanged();
}

// Setting EditorMatchesServo and clearing ServoValuesUnknown is what lets writeEditor pass its two
// checks; changes_ then measures edits against the kept image.
void ServoCommands::showRead(const ServoKind& kind, const std::uint8_t* image)
{
    editor_.ShowParameters(kind.code, image);
    LinkState& state = session_.state;
    state.EditorMatchesServo = true;
    state.ServoValuesUnknown = false;
    state.ServoImage = imageOf(kind.code, image, kind.parameters.length);
    changes_.servoShown(kind.code, state.ServoImage->bytes.data());
}

void ServoCommands::dump(const ServoKind& kind, ReadMode mode, const FileChoice& dumpTo, const std::uint8_t* image,
                         CommandOutcome& outcome)
{
    // Only a HighLevel read of a kind with engineering bytes saves, and only the first
    // engineeringLength bytes of the image read.
    if (mode != ReadMode::HighLevel || kind.engineeringLength == 0) return;
    session_.cxm1.append(kHighLevelRead);
    switch (highLevel_.SaveHighLevelFile(image, kind.engineeringLength, dumpTo)) {
    case HighLevelSave::Saved: outcome.file = FileOutcome::Saved; break;
    case HighLevelSave::Cancelled: outcome.file = FileOutcome::Cancelled; break;
    case HighLevelSave::Failed: outcome.file = FileOutcome::Failed; break;
    }
}

// Checked in this order, so no adapter wins over no kind, and no kind over a busy poll. Without a
// kind, ReadOnlyKind tells a servo only Read recognises (NotRead) from none at all (NoServo).
Outcome ServoCommands::writeGate() const
{
    const LinkState& state = session_.state;
    if (!state.AdapterReady) return Outcome::NotReady;
    if (state.ServoKind == kKindNone) return state.ReadOnlyKind == kKindNone ? Outcome::NoServo : Outcome::NotRead;
    if (state.PollBusy) return Outcome::Busy;
    return Outcome::Done;
}

CommandOutcome ServoCommands::writeEditor()
{
    backupFile_.clear();
    const LinkState& state = session_.state;
    if (const Outcome gate = writeGate(); gate != Outcome::Done) return finish(ServoCommand::Write, outcomeOf(gate));
    const ServoKind* kind = FindServoKind(state.ServoKind);
    // A kind without an editor page sends back what it reads.
    if (kind->hasEditor && state.ServoValuesUnknown)
        return finish(ServoCommand::Write, outcomeOf(Outcome::ValuesUnknown, kind->code, kValuesUnknown));
    if (kind->hasEditor && !state.EditorMatchesServo)
        return finish(ServoCommand::Write, outcomeOf(Outcome::ValuesUnknown, kind->code, kForeignValues));

    // Start from the servo's present bytes so that those the editor does not show go back unchanged.
    KindImage present;
    if (!readPresent(present)) return finish(ServoCommand::Write, outcomeOf(Outcome::ReadFailed, kind->code));
    KindImage edited = present;
    editor_.BuildParameters(kind->code, edited.bytes.data());
    // Keeps from `edited` only the bytes the Settings scope lets change; the rest come from
    // `present`.
    const KindImage target = ImageToSend(present, edited, WriteScope::Settings);
    // A kind without an editor page sends back what it read, as it always did.
    if (kind->hasEditor && HoldsWhatWasSent(target, present)) {
        // Even with nothing to send, the edit marks are reset against the servo's present bytes.
        changes_.servoShown(kind->code, present.bytes.data());
        return finish(ServoCommand::Write, outcomeOf(Outcome::NothingToWrite, kind->code));
    }
    // After the nothing-to-write check, so an unchanged servo gets no backup.
    if (!backUp(present)) return finish(ServoCommand::Write, outcomeOf(Outcome::BackupFailed, kind->code));
    return send(ServoCommand::Write, target, true);
}

CommandOutcome ServoCommands::writeFromFile(const KindImage& present, const KindImage& proposed, WriteScope scope)
{
    backupFile_.clear();
    // Restore scope logs as Restore, every other scope as Write.
    const ServoCommand command = scope == WriteScope::Restore ? ServoCommand::Restore : ServoCommand::Write;
    if (const Outcome gate = writeGate(); gate != Outcome::Done) return finish(command, outcomeOf(gate));
    // A present image of another kind than the session's, or a proposal of another kind, answers
    // NoServo and sends nothing.
    if (present.kind != session_.state.ServoKind || proposed.kind != present.kind)
        return finish(command, outcomeOf(Outcome::NoServo));
    const KindImage target = ImageToSend(present, proposed, scope);
    if (HoldsWhatWasSent(target, present)) return finish(command, outcomeOf(Outcome::NothingToWrite, present.kind));
    if (!backUp(present)) return finish(command, outcomeOf(Outcome::BackupFailed, present.kind));
    return send(command, target, false);
}

CommandOutcome ServoCommands::writeEngineering(const FileChoice& from)
{
    backupFile_.clear();
    const ServoCommand command = ServoCommand::HighLevelWrite;
    if (const Outcome gate = writeGate(); gate != Outcome::Done) return finish(command, outcomeOf(gate));
    const std::int32_t code = session_.state.ServoKind;
    session_.cxm1.append(kHighLevelWrite);
    // Loads into a copy, so a refused or unreadable file leaves the shared working block as it
    // was.
    WorkingBlock loaded = workingBlock_;
    switch (highLevel_.LoadHighLevelFile(loaded, from)) {
    // Returns without finish, so no outcome lines are logged; the error box was already shown.
    case HighLevelLoad::Aborted: return outcomeOf(Outcome::FileFailed, code);
    case HighLevelLoad::Refused: return finish(command, outcomeOf(Outcome::FileRefused, code));
    case HighLevelLoad::Loaded: break;
    }
    workingBlock_ = loaded;
    const ServoKind* kind = FindServoKind(code);
    // Byte for byte: the file was accepted for this servo's name.
    const KindImage image = imageOf(code, workingBlock_.data(), kind->parameters.length);
    // The present bytes read for the backup also tell a file the servo holds already.
    if (backup_.wanted(code)) {
        KindImage present;
        if (!readPresent(present)) {
            session_.cxm1.append(kBackupReadFailed);
            return finish(command, outcomeOf(Outcome::BackupFailed, code));
        }
        if (HoldsWhatWasSent(image, present)) return finish(command, outcomeOf(Outcome::NothingToWrite, code));
        if (!backUp(present)) return finish(command, outcomeOf(Outcome::BackupFailed, code));
    }
    return send(command, image, false);
}

bool ServoCommands::readPresent(KindImage& present)
{
    // Reset first so bytes past the kind's length match an empty KindImage and comparisons see no
    // leftovers.
    present = {};
    present.kind = session_.state.ServoKind;
    return ReadParameterImage(session_.channel, present.kind, present.bytes.data());
}

CommandOutcome ServoCommands::send(ServoCommand command, const KindImage& image, bool fromEditor)
{
    const ServoKind& kind = *FindServoKind(image.kind);
    // After this the working block holds the image, whether or not the servo takes it.
    std::copy_n(image.bytes.begin(), kind.parameters.length, workingBlock_.begin());
    if (!WriteParameterImage(session_.channel, kind, workingBlock_.data())) {
        // A multi-chunk write cannot be undone: chunks the adapter accepted before the failure stay
        // written, so the servo may hold a mix of old and new values.
        const bool partly = session_.channel.acceptedLength() > 0;
        return finish(command, written(outcomeOf(Outcome::WriteFailed, kind.code), image), partly);
    }
    CommandOutcome outcome = written(outcomeOf(Outcome::Done, kind.code), image);
    // Set before verify, which may replace it with the bytes read back or clear it.
    session_.state.ServoImage = image;
    // Editor writes call servoShown, as Read does; file writes call servoHolds, as verify does for
    // the bytes read back.
    if (fromEditor)
        changes_.servoShown(kind.code, workingBlock_.data());
    else
        changes_.servoHolds(kind.code, workingBlock_.data());
    if (verifyWrites_) verify(image, outcome);
    return finish(command, outcome);
}

void ServoCommands::verify(const KindImage& sent, CommandOutcome& outcome)
{
    KindImage held;
    if (!readPresent(held)) {
        // Cleared because what the servo holds is then unknown; outcome.written still keeps the
        // image sent.
        session_.state.ServoImage.reset();
        outcome.outcome = Outcome::ReadBackFailed;
        return;
    }
    session_.state.ServoImage = held;
    if (HoldsWhatWasSent(sent, held)) return;
    QStringList names;
    outcome.outcome = Outcome::Mismatch;
    outcome.differences = describeDifferences(sent, held, names);
    // Fills the table line's %1, e.g. "Travel Range, bytes no parameter shows" is not possible:
    // either captions or kOtherBytes alone.
    outcome.detail = names.join(QStringLiteral(", "));
    // The marks then show what the servo really holds.
    changes_.servoHolds(held.kind, held.bytes.data());
}

CommandOutcome ServoCommands::restoreDefaults()
{
    backupFile_.clear();
    LinkState& state = session_.state;
    if (!state.AdapterReady) return finish(ServoCommand::Default, outcomeOf(Outcome::NotReady));
    if (state.PollBusy) return finish(ServoCommand::Default, outcomeOf(Outcome::Busy));
    // Default uses DefaultAllowed instead of writeGate; GateClosedReason supplies the detail line.
    if (!DefaultAllowed(state))
        return finish(ServoCommand::Default,
                      outcomeOf(Outcome::NotAllowed, state.ServoKind, GateClosedReason(state)));
    const ServoKind* kind = FindServoKind(state.ServoKind);
    // Cancel returns without finish, so nothing is logged.
    if (!questions_.ask(kDefaultQuestion.arg(ServoText(state.ServoNameText)), QStringLiteral("Restore"),
                        QStringLiteral("Cancel")))
        return outcomeOf(Outcome::Cancelled, kind->code);
    // The poll may have started while the question was open.
    if (!state.AdapterReady) return finish(ServoCommand::Default, outcomeOf(Outcome::NotReady));
    if (state.PollBusy) return finish(ServoCommand::Default, outcomeOf(Outcome::Busy));
    if (!backUpPresent()) return finish(ServoCommand::Default, outcomeOf(Outcome::BackupFailed, kind->code));
    std::uint8_t reply = 0;
    // The restore goes out as a read of kRestoreDefaultsLength bytes; only a reply equal to
    // kRestoreDefaultsDone counts as taken.
    const bool answered =
        session_.channel.ReadServoData(cmdRestoreDefaults, kRestoreDefaultsAddress, &reply, kRestoreDefaultsLength);
    if (!answered || reply != kRestoreDefaultsDone)
        return finish(ServoCommand::Default, outcomeOf(Outcome::Refused, kind->code));
    // The servo's bytes changed, so the kept image no longer describes them.
    state.ServoImage.reset();
    // Logged before the read-back, so Default's lines come before Read's; the returned outcome
    // stays Default's even if that read fails.
    const CommandOutcome restored = finish(ServoCommand::Default, outcomeOf(Outcome::Done, kind->code));
    // The editor would otherwise keep the old values, and the next Write would put them back.
    if (!readParameters().ok()) state.ServoValuesUnknown = true;
    return restored;
}

// Not wanted counts as success with no file; an empty path from keep counts as kept; only nullopt
// fails.
bool ServoCommands::backUp(const KindImage& present)
{
    backupFile_.clear();
    if (!backup_.wanted(present.kind)) return true;
    const std::optional<QString> file = backup_.keep(present.kind, present.bytes.data());
    if (file) backupFile_ = *file;
    return file.has_value();
}

// Reads the present bytes only when a backup is wanted for the session's kind; otherwise true
// without touching the channel.
bool ServoCommands::backUpPresent()
{
    backupFile_.clear();
    if (!backup_.wanted(session_.state.ServoKind)) return true;
    KindImage present;
    if (!readPresent(present)) {
        session_.cxm1.append(kBackupReadFailed);
        return false;
    }
    return backUp(present);
}
