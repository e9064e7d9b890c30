#pragma once

#include "firmware/BootLink.h"
#include "firmware/BootPayload.h"
#include "firmware/FirmwareFile.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct Session;
class FileDialogs;
class ModelConfirmation;
class QTimer;
class TXAes;

// What an update run came to. Each has its log lines already.
enum class UpdateOutcome {
    Done,
    NotReady,          // no adapter ready, or the poll was busy
    NotAllowed,        // the servo's kind or production date does not allow an update
    BackupFailed,      // nothing sent
    BootLoaderFailed,  // the boot loader did not answer as it should
    Cancelled,         // no file picked; the boot loader was left and the poll resumed
    FileRefused,       // the file is damaged or for another model
    Declined,          // the user said no to the model question
    TransferFailed,    // the servo stopped taking the firmware part way
    Stopped,           // something unforeseen ended the run
};

// Which firmware file: the one the caller names, or, without a path, one the user picks once the
// boot loader has answered.
struct FirmwareChoice {
    std::optional<QString> path;
};

// What the update works with besides the session.
struct FirmwareUpdateParts {
    QTimer& tmr1;                       // the detection poll's timer
    TXAes& xs1;
    FileDialogs& dlgOpen1;
    ModelConfirmation& form2;           // asked when the servo's model cannot be determined
    std::function<void()> readServo;    // the Read command, without its question
    // Backs up the servo's parameters; false when the update must send nothing.
    std::function<bool()> backUp;
    std::function<std::uint8_t()> firmwareKeyByte;
};

// The UPF command: replaces the servo's firmware through its boot loader, synchronously on the
// caller's thread, reports the outcome in the session's log and returns it.
class FirmwareUpdate {
public:
    FirmwareUpdate(Session& session, FirmwareUpdateParts parts);

    UpdateOutcome update(const FirmwareChoice& file = {});

private:
    enum class Phase { BeforeBootLoader, InBootLoader, Transfer };

    UpdateOutcome run(const FirmwareChoice& choice);
    // Ends a run before the transfer: the boot loader is left and the poll resumed.
    void leaveAndResume();
    // Ends a run that was refused in the transfer: the poll stays stopped.
    void abort();
    void succeed();
    // Ends a run that an exception cut short, as a failure of the phase it was in.
    void stopped(const QString& reason);

    bool enterBootLoader();
    bool keyExchange();
    // Done, FileRefused or Declined.
    UpdateOutcome headerAccepted(const FirmwareHeader& header);
    bool transfer(const FirmwareFile& file);
    bool sendErase(const std::array<std::uint8_t, 2>& arguments);
    bool sendRecord(const DataRecord& record, std::size_t line);
    void sendModeFrame(std::uint8_t mode);

    Session& s_;
    FirmwareUpdateParts parts_;
    BootLink link_;
    BootRandom random_;
    Phase phase_ = Phase::BeforeBootLoader;
    bool modeFrameSent_ = false;
    bool eraseBegun_ = false;  // the servo's program may be gone from here on
    QString path_;             // the file being flashed
    BootPayload BootMask{};
    std::array<std::uint8_t, 2> bootModelCode_{};
};
