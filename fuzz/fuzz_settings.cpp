// The user's settings file, read as the program reads it for the engineering key and the firmware
// key byte. Whatever it holds, each value is either taken whole or is the built-in default.

#include "FuzzSupport.h"
#include "files/HighLevelKey.h"
#include "firmware/FirmwareKeySetting.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFileInfo>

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
    fuzz::WriteInput(path, fuzz::Bytes(data, size));

    const HighLevelKey key = HighLevelKeyFromSettings();
    const std::uint8_t keyByte = FirmwareKeyByte();
    (void)key;
    (void)keyByte;
    return 0;
}
