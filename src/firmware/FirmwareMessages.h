#pragma once

#include "firmware/FirmwareFile.h"

#include <QString>

// The update's log lines.
namespace fwmsg {

inline const QString kNotReady = QStringLiteral("Error :Please check connect of module!");
inline const QString kBootVersionError = QStringLiteral("Boot Version:ERROR!");
inline const QString kBootVersionTooOld =
    QStringLiteral("Boot Version is too old, Can't update.Please use v1.1 software to update.");
inline const QString kKeyExchangeFailed = QStringLiteral("Error Update-01 please check connect.");
inline const QString kWrongModelCode = QStringLiteral("Error 1030:Firmware is incorrect.");
inline const QString kWrongModelName = QStringLiteral("Error 1031:Firmware is incorrect.");
inline const QString kUserDeclined = QStringLiteral("Error 1032:Firmware upgrade is terminated.");
inline const QString kUpdating = QStringLiteral("Update....Don't Remove device!");
inline const QString kEraseError = QStringLiteral("Error Update-02 Erase error.");
inline const QString kWriteError = QStringLiteral("Error Update-02 Write error.");
inline const QString kAborted = QStringLiteral("Error Update,please check connect.");
inline const QString kSuccess = QStringLiteral("Success Update!");
inline const QString kCancelled = QStringLiteral(
    "UPF cancelled: no firmware file was picked. The servo has left its boot loader; nothing was changed.");
inline const QString kProgramKept =
    QStringLiteral("The update stopped before anything was erased: the servo keeps its program.");

QString bootVersion(const std::uint8_t* versionCharacters);
QString writeRejectedAt(std::uint8_t reply, std::size_t line);
QString progress(std::size_t line, std::size_t count);
// The question asked when the servo's model cannot be determined (the dialog Form2's text).
QString modelQuestion(const QString& modelName);
// The one line that says why a picked file cannot be sent.
QString fileFault(const FirmwareFile& file);
// After an update that failed once the erase had begun: the servo has no program until the file
// at `path` is flashed again, and how.
QString noProgram(const QString& path);
// The one line of an update that something unforeseen ended (an exception), with its reason.
QString updateStopped(const QString& reason);

}  // namespace fwmsg
