// The user's settings file, read as the program reads it for the engineering key and the firmware
// key byte. Whatever it holds, each value is either taken whole or is the built-in default.

#include "FuzzSupport.h"
#include "files/HighLevelKey.h"
#include "firmware/FirmwareKeySetting.h"
#include "platform/UserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// QSettings keeps a file it has parsed for as long as the file's size and modification time stay
// the same, and inputs come far faster than the clock ticks: without a time of its own, an input
// of the previous one's size would mostly not be read at all.
void WriteStamped(const QString& path, const QByteArray& bytes)
{
    static qint64 stamp = 0;
    fuzz::Require(fuzz::WriteInput(path, bytes).setFileTime(QDateTime::fromSecsSinceEpoch(++stamp, Qt::UTC),
                                                            QFileDevice::FileModificationTime),
                  "cannot stamp the input file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fuzz::Scratch().path()));
        fuzz::EnsureApplication();
        const QString settings = UserSettings::filePath();
        fuzz::Require(settings.startsWith(fuzz::Scratch().path()), "settings outside the scratch directory");
        QDir().mkpath(QFileInfo(settings).path());
        return settings;
    }();
    WriteStamped(path, fuzz::Bytes(data, size));

    // As each reader opens the user's settings, once for both.
    const UserSettings settings;
    const HighLevelKey key = HighLevelKeyFromSettings(settings);
    const std::uint8_t keyByte = FirmwareKeyByte(settings);
    (void)key;
    (void)keyByte;
    return 0;
}
