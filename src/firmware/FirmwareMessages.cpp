/*
 * Assembles the update's log lines that carry a value: the boot version, a rejected write,
 * progress, the model question and the reason a file or a run failed. fileFault turns a
 * FirmwareFile's fault, line and line fault into one message. Faults tied to a line go through
 * damagedAt.
 */
#include "firmware/FirmwareMessages.h"

#include "firmware/FirmwareLoader.h"

#include <QDir>

namespace fwmsg {

namespace {

// Gives each LineFault's reason as the end of a damagedAt sentence. None gives an empty text.
const char* lineFault(LineFault fault)
{
    switch (fault) {
    case LineFault::None:
        break;
    case LineFault::NotALine:
        return "not an erase line, an Intel HEX record or an empty line";
    case LineFault::BadHexField:
        return "a hex field does not convert";
    case LineFault::LengthMismatch:
        return "the record's length does not match its bytes";
    case LineFault::WrongChecksum:
        return "the record's checksum is wrong";
    case LineFault::UnknownType:
        return "a record of unknown type";
    case LineFault::RecordTooLong:
        return "a data record of more than 17 bytes";
    }
    return "";
}

QString damagedAt(std::size_t line, const char* why)
{
    return QStringLiteral("Error Update-03 Firmware file damaged at %1 line: %2.").arg(line).arg(QLatin1String(why));
}

}  // namespace

QString bootVersion(const std::uint8_t* versionCharacters)
{
    // Takes exactly four characters, so versionCharacters must hold at least four bytes.
    return QStringLiteral("Boot Version:") + QString::fromLatin1(reinterpret_cast<const char*>(versionCharacters), 4);
}

QString writeRejectedAt(std::uint8_t reply, std::size_t line)
{
    return QString::asprintf("-->0x%.2x at %zu line", static_cast<unsigned>(reply), line);
}

QString progress(std::size_t line, std::size_t count)
{
    return QString::number(static_cast<unsigned long long>(line) * 100 / count) + QLatin1Char('%');
}

QString modelQuestion(const QString& modelName)
{
    return QStringLiteral("Unable to determine the current module model.The firmware you currently select is suitable "
                          "for module [ ")
           + modelName
           + QStringLiteral(" ].If you select an inappropriate firmware to update to the current module, it may cause "
                            "damage.Please select YES to update, else please choose No.");
}

QString fileFault(const FirmwareFile& file)
{
    switch (file.fault) {
    case FirmwareFault::None:
        // None breaks out of the switch and gives an empty string.
        break;
    case FirmwareFault::TooLarge:
        return QStringLiteral("Error Update-03 The firmware file is larger than %1 MiB: no servo firmware is.")
            .arg(kMaxFirmwareFileSize >> 20);
    case FirmwareFault::Unreadable:
        return QStringLiteral("Error Update-03 Can't read the firmware file.");
    case FirmwareFault::Damaged:
        return QStringLiteral("Error Update-03 The firmware file is damaged: cut short or of a wrong length.");
    case FirmwareFault::NoLine:
        return QStringLiteral("Error Update-03 Not a firmware file, or encrypted under another key.");
    case FirmwareFault::BadLine:
        return damagedAt(file.faultLine, lineFault(file.lineFault));
    case FirmwareFault::AfterEndRecord:
        return damagedAt(file.faultLine, "a line after the end-of-file record");
    case FirmwareFault::NoEndRecord:
        return damagedAt(file.faultLine, "the file ends here without the end-of-file record");
    }
    return {};
}

QString noProgram(const QString& path)
{
    // Both %1 markers receive the path, written with the platform's native separators.
    return QStringLiteral("The servo keeps no program until it is flashed again with the same file: press UPF in "
                          "the window and pick %1, or run servo-cli flash %1. Until then no servo is found on "
                          "the adapter.")
        .arg(QDir::toNativeSeparators(path));
}

QString updateStopped(const QString& reason)
{
    return QStringLiteral("Error Update-03 The update stopped: %1.").arg(reason);
}

}  // namespace fwmsg
