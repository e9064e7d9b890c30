#include "platform/UserSettings.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

namespace {

// The file to read, or an empty name, which QSettings reads as no settings without touching
// the file system.
QString readableFile()
{
    const QString path = UserSettings::filePath();
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return path;
    qWarning("The settings file %s is not a regular file: the built-in values are used.", qPrintable(path));
    return {};
}

}  // namespace

UserSettings::UserSettings() : QSettings(readableFile(), QSettings::IniFormat) {}

QString UserSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/servo-programmer/servo-programmer.ini");
}
