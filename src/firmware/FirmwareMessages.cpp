#include "firmware/FirmwareMessages.h"

namespace fwmsg {

QString bootVersion(const std::uint8_t* versionCharacters)
{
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
        break;
    case FirmwareFault::Unreadable:
        return QStringLiteral("Error Update-03 Can't read the firmware file.");
    case FirmwareFault::Damaged:
        return QStringLiteral("Error Update-03 The firmware file is damaged: cut short or of a wrong length.");
    case FirmwareFault::NoLine:
        return QStringLiteral("Error Update-03 Not a firmware file, or encrypted under another key.");
    case FirmwareFault::BadHexField:
        return QStringLiteral("Error Update-03 Firmware file damaged at %1 line: a hex field does not convert.")
            .arg(file.faultLine);
    case FirmwareFault::RecordTooLong:
        return QStringLiteral("Error Update-03 Firmware file damaged at %1 line: a data record of more than 17 bytes.")
            .arg(file.faultLine);
    }
    return {};
}

}  // namespace fwmsg
