#include "params/commands/ServoCommands.h"
#include "params/commands/CommandLines.h"

#include "link/NextSteps.h"
#include "link/ProductionGate.h"
#include "link/ServoText.h"

#include "link/Session.h"
#include "params/commands/KindParameters.h"
#include "params/commands/ParameterBackup.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorChanges.h"
#include "params/editor/NamedParameters.h"
#include "memory/ServoIdentity.h"
#include "memory/VersionAnswer.h"
#include "memory/WriteImage438.h"
#include "platform/UserSeams.h"

#include <QStringList>
#include <algorithm>
#include <chrono>

namespace {

const QString kReadRefused = QStringLiteral("Error 01:Please check connect of module!");
const QString kVersionFailed = QStringLiteral("Error 02:Please check connect of module!");
const QString kReadFailed = QStringLiteral("Error 03:Can't read parameter!");
const QString kWriteRefused = QStringLiteral("Error 05:Please check connect or module");
const QString kWriteReadFailed = QStringLiteral("Error 04:Can't read parameter!");
const QString kWriteFailed = QStringLiteral("Error 06:Can't write parameter!");
const QString kHighLevelWrite = QStringLiteral("High Level Write Mode!");
const QString kHighLevelLoadFailed = QStringLiteral("Error 506:Can't write parameter!");
const QString kHighLevelWriteFailed = QStringLiteral("Error 507:Can't write parameter!");
const QString kDefaultFailed = QStringLiteral("Error! Can't set default!");
const QString kDefaultNoAdapter = QStringLiteral("Default: nothing done, no adapter is ready.");
const QString kDefaultQuestion =
    QStringLiteral("Restore factory settings of %1? The servo's present settings are kept in a backup.");
const QString kKind760Found = QStringLiteral(
    "A kind-760 servo was found: its parameters are not shown. Writing an engineering file (Shift+Write) "
    "and updating its firmware (UPF) work.");
const QString kBackupReadFailed =
    QStringLiteral("Nothing sent: the servo's parameters could not be read for the backup.");
const QString kVerifyReadFailed = QStringLiteral("Read back failed: the servo's parameters could not be compared.");
const QString kVerifyDiffers = QStringLiteral("Read back: the servo holds other values for %1.");
const QString kOtherBytes = QStringLiteral("bytes no parameter shows");
const QString kForeignValues = QStringLiteral(
    "Nothing written: the editor still holds another servo's values. Read this servo or open a file first.");

using Block = std::array<std::uint8_t, kBlockLength>;

// Bytes an engineering dump of kind 438 carries: the record without its last byte.
constexpr unsigned kHighLevelCount438 = kRecord438Length - 1;

// The kind a version answer names for Read; kKindNone when it names none.
std::int32_t KindOfAnswer(const VersionAnswer& answer)
{
    if (answer.type == kType855) return kKind855;
    if (answer.version2 != 0x01) return kKindNone;
    if (answer.type == kType850) return kKind850;
    if (answer.type == kType760) return kKind760;
    return kKindNone;
}

}  // namespace

ServoCommands::ServoCommands(Session& session, BlockEditor& editor, EditorChanges& changes,
                             WorkingBlock& workingBlock, KeyboardState& keyboard, Questions& questions,
                             HighLevelFiles& highLevel, ParameterBackup& backup)
    : session_(session),
      editor_(editor),
      changes_(changes),
      workingBlock_(workingBlock),
      keyboard_(keyboard),
      questions_(questions),
      highLevel_(highLevel),
      backup_(backup)
{
}

void ServoCommands::imgReadClick()
{
    const LinkState& state = session_.state;
    if (state.AdapterReady && !state.PollBusy && !changes_.mayDiscardEdits(questions_)) return;
    readParameters();
}

void ServoCommands::readParameters() { readServo(keyboard_.shiftHeld()); }

void ServoCommands::readServo(bool highLevel)
{
    const LinkState& state = session_.state;
    if (!state.AdapterReady || state.PollBusy) {
        session_.cxm1.append(kReadRefused);
        return;
    }
    // The identity of a kind-438 servo is read by the poll only.
    if (state.ServoKind == kKind438)
        readRecord438(highLevel);
    else
        readBlock(highLevel);
}

void ServoCommands::readRecord438(bool highLevel)
{
    std::array<std::uint8_t, kRecord438Length> record{};
    if (!session_.channel.ReadServoData(cmdReadMemory, kRecord438Address, record.data(), kRecord438Length)) {
        session_.cxm1.append(kReadFailed);
        return;
    }
    editor_.ShowParameters438(record.data());
    session_.state.EditorMatchesServo = true;
    keepRead(kKind438, record.data(), kRecord438Length);
    session_.cxm1.append(kReadDone);
    if (highLevel) {
        session_.cxm1.append(kHighLevelRead);
        highLevel_.SaveHighLevelFile(record.data(), kHighLevelCount438);
    }
}

void ServoCommands::readBlock(bool highLevel)
{
    std::array<std::uint8_t, kVersionLength> answerBytes{};
    const bool answered =
        session_.channel.ReadServoData(cmdVersion, kVersionAddress, answerBytes.data(), kVersionLength);
    const VersionAnswer answer = VersionAnswer::FromBytes(answerBytes.data());
    const std::int32_t kind = answered ? KindOfAnswer(answer) : kKindNone;
    if (kind == kKindNone) {
        forgetServo();
        return;
    }
    session_.state.ServoKind = kind;
    session_.panel.cxlblFirm = kFirmwarePrefix + ServoText(answer.FirmwareText());
    session_.panel.notify();

    // Read's own buffer: the working block stays as it is.
    Block block{};
    session_.channel.sleeper().Sleep(std::chrono::milliseconds(25));
    if (!session_.channel.ReadServoData(cmdReadMemory, kBlockAddress, block.data(), kBlockLength)) {
        session_.cxm1.append(kReadFailed);
        return;
    }
    showBlockKind(kind, answer, block.data(), highLevel);
}

void ServoCommands::forgetServo()
{
    session_.cxm1.append(kVersionFailed);
    session_.state.ServoKind = kKindNone;
    session_.state.ServoNameText.clear();
    session_.panel.resetIdentityLabels();
}

void ServoCommands::showBlockKind(std::int32_t kind, const VersionAnswer& answer, const std::uint8_t* block,
                                  bool highLevel)
{
    if (kind == kKind760) {
        // The poll never knows this kind, so this line is all a user sees of it.
        session_.cxm1.append(kKind760Found);
        return;
    }
    LinkState& state = session_.state;
    ServoPanel& panel = session_.panel;
    const ServoIdentity identity = IdentityFromBlock(answer, block);
    state.ServoNameText = identity.name;

    if (kind == kKind855) {
        state.ProductionDateOk = false;
        panel.setDefaultEnabled(false);
        editor_.ShowParameters855(block);
        state.EditorMatchesServo = true;
        keepRead(kind, block, kBlockLength);
        session_.cxm1.append(kReadDone);
        return;
    }
    panel.cxlblServoName = kServoNamePrefix + ServoText(identity.name);
    panel.cxlblManuf = kManufacturePrefix + ServoText(identity.productionDate);
    panel.notify();
    CheckProductionDate(state, block);
    editor_.ShowParameters850(block);
    state.EditorMatchesServo = true;
    keepRead(kind, block, kBlockLength);
    session_.cxm1.append(kReadDone);
    if (highLevel) {
        session_.cxm1.append(kHighLevelRead);
        highLevel_.SaveHighLevelFile(block, kBlockLength);
    }
}

void ServoCommands::keepRead(std::int32_t kind, const std::uint8_t* image, std::size_t length)
{
    changes_.servoShown(kind, image);
    lastRead_.kind = kind;
    lastRead_.bytes.fill(0);
    std::copy_n(image, length, lastRead_.bytes.begin());
}

bool ServoCommands::writeAllowed()
{
    const LinkState& state = session_.state;
    if (state.AdapterReady && state.ServoKind != kKindNone && !state.PollBusy) return true;
    session_.cxm1.append(kWriteRefused);
    return false;
}

void ServoCommands::img5Click()
{
    if (!writeAllowed()) return;
    const LinkState& state = session_.state;
    if (keyboard_.shiftHeld())
        writeHighLevel();
    else if (state.EditorMatchesServo || state.ServoKind == kKind760) // kind 760 sends back what it reads
        writeEdited();
    else
        session_.cxm1.append(kForeignValues);
}

void ServoCommands::writeEdited()
{
    const std::int32_t kind = session_.state.ServoKind;
    const std::uint16_t length = ParameterImageLength(kind);

    // Start from the servo's present bytes so that those the editor does not show go back unchanged.
    Block present{};
    if (!ReadParameterImage(session_.channel, kind, present.data())) {
        session_.cxm1.append(kWriteReadFailed);
        return;
    }
    if (!backUp(present.data())) return;
    std::copy_n(present.begin(), length, workingBlock_.begin());
    BuildParametersOfKind(editor_, kind, workingBlock_.data());
    reportWrite(sendWorkingBlock(), kWriteFailed, WrittenFrom::Editor);
}

void ServoCommands::writeParameterImage(const std::uint8_t* image, const std::uint8_t* present)
{
    if (!writeAllowed()) return;
    if (!backUp(present)) return;
    std::copy_n(image, ParameterImageLength(session_.state.ServoKind), workingBlock_.begin());
    reportWrite(sendWorkingBlock(), kWriteFailed, WrittenFrom::Elsewhere);
}

void ServoCommands::writeHighLevel()
{
    session_.cxm1.append(kHighLevelWrite);
    switch (highLevel_.LoadHighLevelFile(workingBlock_)) {
    case HighLevelLoad::Aborted:
        return;
    case HighLevelLoad::Refused:
        session_.cxm1.append(kHighLevelLoadFailed);
        return;
    case HighLevelLoad::Loaded:
        break;
    }
    if (!backUpPresent()) return;
    reportWrite(sendWorkingBlock(), kHighLevelWriteFailed, WrittenFrom::Elsewhere);
}

bool ServoCommands::sendWorkingBlock()
{
    AdapterChannel& channel = session_.channel;
    if (session_.state.ServoKind == kKind438) {
        // The working block keeps the record; the image goes out in a frame of its own.
        const WriteImage438 image = BuildWriteImage438(workingBlock_.data());
        return channel.WriteServoData(cmdWriteMemory, kWriteImage438Address, image.data(), kWriteImage438Length);
    }
    return channel.WriteServoData(cmdWriteMemory, kBlockAddress, workingBlock_.data(), kBlockLength);
}

void ServoCommands::vgcrnrbtnCornerButton9Click()
{
    const LinkState& state = session_.state;
    if (!state.AdapterReady) {
        session_.cxm1.append(kDefaultNoAdapter);
        return;
    }
    if (state.PollBusy) return;
    if (!questions_.ask(kDefaultQuestion.arg(ServoText(state.ServoNameText)), QStringLiteral("Restore"),
                        QStringLiteral("Cancel")))
        return;
    // The poll may have started while the question was open.
    if (!state.AdapterReady || state.PollBusy) return;
    if (!backUpPresent()) return;
    std::uint8_t reply = 0;
    const bool answered =
        session_.channel.ReadServoData(cmdRestoreDefaults, kRestoreDefaultsAddress, &reply, kRestoreDefaultsLength);
    const bool restored = answered && reply == kRestoreDefaultsDone;
    session_.cxm1.append(restored ? kDefaultDone : kDefaultFailed);
    // The editor would otherwise keep the old values, and the next Write would put them back.
    if (restored) readServo(false);
}

bool ServoCommands::backUp(const std::uint8_t* present)
{
    backupFile_.clear();
    const std::int32_t kind = session_.state.ServoKind;
    return !backup_.wanted(kind) || keepBackup(kind, present);
}

bool ServoCommands::backUpPresent()
{
    backupFile_.clear();
    const std::int32_t kind = session_.state.ServoKind;
    if (!backup_.wanted(kind)) return true;
    Block present{};
    if (!ReadParameterImage(session_.channel, kind, present.data())) {
        session_.cxm1.append(kBackupReadFailed);
        return false;
    }
    return keepBackup(kind, present.data());
}

bool ServoCommands::keepBackup(std::int32_t kind, const std::uint8_t* present)
{
    const std::optional<QString> file = backup_.keep(kind, present);
    if (file) backupFile_ = *file;
    return file.has_value();
}

void ServoCommands::reportWrite(bool written, const QString& failure, WrittenFrom from)
{
    session_.cxm1.append(written ? kWriteDone : failure);
    // A multi-chunk write cannot be undone: chunks the adapter accepted before the failure stay
    // written, so the servo may hold a mix of old and new values.
    if (!written && session_.channel.acceptedLength() > 0)
        if (const auto step = PartlyWrittenStep(failure, backupFile_)) session_.cxm1.append(*step);
    if (!written) return;
    const std::int32_t kind = session_.state.ServoKind;
    if (from == WrittenFrom::Editor)
        changes_.servoShown(kind, workingBlock_.data());
    else
        changes_.servoHolds(kind, workingBlock_.data());
    if (verifyWrites_) verifyWritten();
}

void ServoCommands::verifyWritten()
{
    const std::int32_t kind = session_.state.ServoKind;
    Block held{};
    if (!ReadParameterImage(session_.channel, kind, held.data())) {
        session_.cxm1.append(kVerifyReadFailed);
        return;
    }
    // Of a kind-438 record only the bytes of the write image are written.
    const std::size_t compared = kind == kKind438 ? kHighLevelCount438 : kBlockLength;
    if (std::equal(held.begin(), held.begin() + compared, workingBlock_.begin())) return;
    QStringList names;
    for (const ParameterChange& change : changedParameters(kind, workingBlock_.data(), held.data()))
        names.append(change.caption);
    if (names.isEmpty()) names.append(kOtherBytes);
    session_.cxm1.append(kVerifyDiffers.arg(names.join(QStringLiteral(", "))));
    // The marks then show what the servo really holds.
    changes_.servoHolds(kind, held.data());
}
