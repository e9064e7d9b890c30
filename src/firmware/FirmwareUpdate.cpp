/*
 * Runs one firmware update of the servo through its boot loader. update() resets the run's state
 * and catches anything thrown by run(). run() checks the adapter and the gate, loads and checks
 * the file, and enters the boot loader. It then tests the header against the boot loader and the
 * servo, and sends every erase and data record masked with the key-exchange mask. phase_ records
 * how far a run got, so that stopped() undoes exactly that much, and eraseBegun_ chooses abort()'s
 * closing message.
 */
#include "firmware/FirmwareUpdate.h"

#include "files/DialogFilters.h"
#include "firmware/FirmwareLoader.h"
#include "firmware/FirmwareMessages.h"
#include "firmware/ModelConfirmation.h"
#include "link/ProductionGate.h"
#include "link/Session.h"
#include "link/ServoText.h"
#include "platform/UserSeams.h"

#include <QLocale>
#include <QTimer>
#include <exception>
#include <new>
#include <string>

namespace {

constexpr std::uint8_t kModeBeforeUpdate = 0x00;
constexpr std::uint8_t kModeAfterUpdate = 0x01;

QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// The two code bytes as the file's first line writes them: "model code 0850".
std::string modelCodeText(const std::array<std::uint8_t, 2>& code)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "model code ";
    // Writes the high nibble first, with upper-case digits.
    for (std::uint8_t byte : code) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace

FirmwareUpdate::FirmwareUpdate(Session& session, FirmwareUpdateParts parts)
    : s_(session), parts_(std::move(parts)), link_(session)
{
}

// Nothing that ends a run may leave the servo in its boot loader: an exception (a failed
// allocation, a throwing dialog) ends it here as the failures of its step do.
UpdateOutcome FirmwareUpdate::update(const FirmwareChoice& file)
{
    // These are reset before anything can throw, so stopped() and abort() never act on a previous
    // run's phase, erase or path.
    phase_ = Phase::BeforeBootLoader;
    eraseBegun_ = false;
    path_.clear();
    try {
        return run(file);
    } catch (const std::bad_alloc&) {
        stopped(QStringLiteral("not enough memory"));
    } catch (const std::exception& error) {
        stopped(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        stopped(QStringLiteral("an unexpected error"));
    }
    return UpdateOutcome::Stopped;
}

UpdateOutcome FirmwareUpdate::run(const FirmwareChoice& choice)
{
    // The NotReady return leaves tmr1 stopped. The NotAllowed, FileRefused and BackupFailed
    // returns below start it again.
    parts_.tmr1.stop();
    if (!s_.state.AdapterReady || s_.state.PollBusy) {
        s_.cxm1.append(fwmsg::kNotReady);
        return UpdateOutcome::NotReady;
    }
    if (!UpfAllowed(s_.state)) {
        s_.cxm1.append(QStringLiteral("UPF: nothing done. ") + GateClosedReason(s_.state));
        parts_.tmr1.start();
        return UpdateOutcome::NotAllowed;
    }

    // A file named before the run is checked whole before the servo is touched, so that a damaged
    // one never takes the servo into its boot loader.
    std::optional<FirmwareFile> named;
    if (choice.path) {
        named = DecryptAndLoad(parts_.xs1, *choice.path, parts_.firmwareKeyByte());
        if (named->fault != FirmwareFault::None) {
            s_.cxm1.append(fwmsg::fileFault(*named));
            parts_.tmr1.start();
            return UpdateOutcome::FileRefused;
        }
    }

    // An adapter of series 1.2 with no servo kind known: switch its mode and let Read find the
    // servo's kind and name, which the header tests need.
    modeFrameSent_ = false;
    if (s_.state.ServoKind == kKindNone && s_.channel.AdapterDevice
        && s_.channel.AdapterDevice->GetProductName().find("1.2") != std::string::npos) {
        sendModeFrame(kModeBeforeUpdate);
        // modeFrameSent_ records that the mode must be switched back, either on a failed backup or
        // in succeed().
        modeFrameSent_ = true;
        parts_.readServo();
    }
    if (!parts_.backUp()) {
        if (modeFrameSent_) sendModeFrame(kModeAfterUpdate);
        parts_.tmr1.start();
        return UpdateOutcome::BackupFailed;
    }

    // On failure, enterBootLoader has already left the boot loader and restarted tmr1.
    if (!enterBootLoader()) return UpdateOutcome::BootLoaderFailed;

    // A named path skips the dialog. A dialog with no result is treated as a cancel.
    const auto path = choice.path ? choice.path : parts_.dlgOpen1.getOpenFileName(kOpenDialogFilters, kOpenSfwEntry);
    if (!path) {
        // Nothing was sent beyond the entry: the servo goes back to its program and the poll on.
        leaveAndResume();
        s_.cxm1.append(fwmsg::kCancelled);
        return UpdateOutcome::Cancelled;
    }
    // path_ is kept for noProgram, which names the file to flash again.
    path_ = *path;
    // A file checked before the run is reused rather than decrypted a second time.
    const FirmwareFile file = named ? std::move(*named) : DecryptAndLoad(parts_.xs1, *path, parts_.firmwareKeyByte());
    if (file.fault != FirmwareFault::None) {
        s_.cxm1.append(fwmsg::fileFault(file));
        leaveAndResume();
        return UpdateOutcome::FileRefused;
    }

    // The key exchange sets BootMask, which masks every later erase and write payload.
    if (!keyExchange()) {
        leaveAndResume();
        s_.cxm1.append(fwmsg::kKeyExchangeFailed);
        return UpdateOutcome::BootLoaderFailed;
    }
    // When headerAccepted refuses, it has already left the boot loader and logged the reason.
    if (const UpdateOutcome header = headerAccepted(file.header); header != UpdateOutcome::Done) return header;

    s_.cxm1.append(fwmsg::kUpdating);
    s_.cxm1.repaintNow();
    // From here an exception aborts with the erase-aware messages instead of a plain leave.
    phase_ = Phase::Transfer;
    if (!transfer(file)) {
        abort();
        return UpdateOutcome::TransferFailed;
    }
    succeed();
    return UpdateOutcome::Done;
}

bool FirmwareUpdate::enterBootLoader()
{
    // phase_ is set before the first frame, so an exception from here on leaves the boot loader.
    phase_ = Phase::InBootLoader;
    link_.WriteBootFrame(cmdBootEnter, kBootEntryValue.data(), kBootEntryValue.size());
    s_.channel.sleeper().Sleep(kBootEntryPause);
    std::array<std::uint8_t, kBootVersionReplySize> version{};
    // A failed read, or a first character other than 'V', is logged as a version error.
    if (!link_.ReadBootReply(version.data(), version.size()) || version[0] != 'V') {
        s_.cxm1.append(fwmsg::kBootVersionError);
        leaveAndResume();
        return false;
    }
    s_.cxm1.append(fwmsg::bootVersion(version.data()));
    // The model code is stored before the age test, and headerAccepted compares the file's
    // ModelCode with it.
    bootModelCode_ = {version[4], version[5]};
    // Only the second and fourth version characters are tested.
    if (version[1] == '0' && version[3] == '2') {
        s_.cxm1.append(fwmsg::kBootVersionTooOld);
        leaveAndResume();
        return false;
    }
    return true;
}

bool FirmwareUpdate::keyExchange()
{
    const BootPayload challenge = MakeChallenge(random_);
    link_.WriteBootFrame(cmdBootKeyExchange, challenge.data(), challenge.size());
    BootPayload reply{};
    // BootMask changes only when the reply was read.
    if (!link_.ReadBootReply(reply.data(), reply.size())) return false;
    BootMask = MakeBootMask(challenge, reply);
    return true;
}

UpdateOutcome FirmwareUpdate::headerAccepted(const FirmwareHeader& header)
{
    const auto refuse = [this](const QString& message, UpdateOutcome outcome = UpdateOutcome::FileRefused) {
        leaveAndResume();
        if (!message.isEmpty()) s_.cxm1.append(message);
        return outcome;
    };
    // A header without "@" is refused with no log line of its own.
    if (!header.hasMarker) return refuse({});
    if (header.ModelCode != bootModelCode_) {
        // RefusedFirmwareFor receives the file's code in the form the header line writes it.
        s_.state.RefusedFirmwareFor = modelCodeText(header.ModelCode);
        return refuse(fwmsg::kWrongModelCode);
    }

    const QString modelName = QString::fromLatin1(header.ModelName);
    const QString servoName = withoutSpaces(ServoText(s_.state.ServoNameText));
    // A kind whose name the program does not read cannot tell its model by name: the user is asked.
    const ServoKind* kind = FindServoKind(s_.state.ServoKind);
    const bool nameKnown = !kind || kind->nameRead;
    // The name decides when the kind reads names (or is not in the table) and either a servo name
    // of two or more characters was read or a kind is known. Otherwise the user is asked through
    // form2.
    if (nameKnown && (servoName.size() >= 2 || s_.state.ServoKind != kKindNone)) {
        const QLocale locale;
        // The names are compared without case. ReadHeader already dropped the spaces from the
        // file's name, and withoutSpaces drops them from the servo's name.
        if (locale.toLower(modelName) != locale.toLower(servoName)) {
            s_.state.RefusedFirmwareFor = header.ModelName;
            return refuse(fwmsg::kWrongModelName);
        }
        return UpdateOutcome::Done;
    }
    if (!parts_.form2.confirm(modelName)) return refuse(fwmsg::kUserDeclined, UpdateOutcome::Declined);
    return UpdateOutcome::Done;
}

bool FirmwareUpdate::transfer(const FirmwareFile& file)
{
    const std::size_t count = file.lines.size();
    for (std::size_t j = 0; j < count; ++j) {
        const FirmwareLine& line = file.lines[j];
        // The first failed erase or write ends the transfer, and run() then aborts.
        if (line.erase && !sendErase(*line.erase)) return false;
        if (line.record && !sendRecord(*line.record, j)) return false;
        // Each step replaces the log's last line with the new percentage. With 200 lines the last
        // step shows 199 * 100 / 200, which is 99%.
        s_.cxm1.deleteLastLine();
        s_.cxm1.append(fwmsg::progress(j, count));
        s_.cxm1.repaintNow();
    }
    return true;
}

bool FirmwareUpdate::sendErase(const std::array<std::uint8_t, 2>& arguments)
{
    BootPayload payload = ErasePayload(arguments, random_);
    ApplyBootMask(payload, BootMask);
    // eraseBegun_ is set once an erase frame is written and before its reply, so abort() treats
    // the program as possibly gone even when no reply comes.
    if (link_.WriteBootFrame(cmdBootData, payload.data(), payload.size())) eraseBegun_ = true;
    std::uint8_t reply = 0x00;  // a reply that cannot be read counts as 0x00
    link_.ReadBootReply(&reply, 1);
    // Any reply other than kBootEraseDone fails, including an unread reply left at 0x00.
    if (reply == kBootEraseDone) return true;
    s_.cxm1.append(fwmsg::kEraseError);
    return false;
}

bool FirmwareUpdate::sendRecord(const DataRecord& record, std::size_t line)
{
    BootPayload payload = WritePayload(record, random_);
    ApplyBootMask(payload, BootMask);
    link_.WriteBootFrame(cmdBootData, payload.data(), payload.size());
    std::uint8_t reply = 0x00;
    // A reply that cannot be read is logged as 0x00 but never taken for a checksum of 0x00.
    const bool answered = link_.ReadBootReply(&reply, 1);
    if (answered && reply == record.checksum) return true;
    s_.cxm1.append(fwmsg::kWriteError);
    s_.cxm1.append(fwmsg::writeRejectedAt(reply, line));
    return false;
}

void FirmwareUpdate::sendModeFrame(std::uint8_t mode)
{
    // Does nothing without a ready adapter. The reply is read only after a successful write, and
    // its content is not examined.
    if (!s_.state.AdapterReady) return;
    AdapterReport& tx = s_.channel.TxReport;
    tx[0] = kReportId;
    tx[1] = cmdAdapterWrite;
    tx[2] = mode;
    if (s_.channel.writeReport(tx)) s_.channel.readReport(s_.channel.RxReport);
}

void FirmwareUpdate::leaveAndResume()
{
    // This is the ending used while nothing has been erased: the servo leaves its boot loader and
    // tmr1 starts again.
    link_.LeaveBootLoader();
    parts_.tmr1.start();
}

void FirmwareUpdate::abort()
{
    link_.LeaveBootLoader();
    s_.cxm1.append(fwmsg::kAborted);
    // eraseBegun_ chooses between asking the user to flash path_ again and saying the program was
    // kept.
    s_.cxm1.append(eraseBegun_ ? fwmsg::noProgram(path_) : fwmsg::kProgramKept);
}

void FirmwareUpdate::stopped(const QString& reason)
{
    s_.cxm1.append(fwmsg::updateStopped(reason));
    // Undoes as much as phase_ says the run reached: only the timer, the boot loader, or the
    // transfer with its erase-aware messages.
    switch (phase_) {
    case Phase::BeforeBootLoader:
        parts_.tmr1.start();
        break;
    case Phase::InBootLoader:
        leaveAndResume();
        break;
    case Phase::Transfer:
        abort();
        break;
    }
}

void FirmwareUpdate::succeed()
{
    // The mode is switched back before leaving the boot loader, as on a failed backup.
    if (modeFrameSent_) sendModeFrame(kModeAfterUpdate);
    link_.LeaveBootLoader();
    // Clears the busy flag and the known servo and its kind, then signals servoChanged before tmr1
    // restarts.
    s_.state.PollBusy = false;
    s_.state.ServoPresent = false;
    s_.state.ServoWasPresent = false;
    s_.state.ServoKind = kKindNone;
    s_.shown.servoChanged();
    parts_.tmr1.start();
    s_.cxm1.append(fwmsg::kSuccess);
}
