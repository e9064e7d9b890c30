#pragma once

#include <QSettings>
#include <QString>

// The user's settings file: INI in the XDG config location
// ($XDG_CONFIG_HOME/servo-programmer/servo-programmer.ini; on Windows, under the user's local
// application data, %LOCALAPPDATA%). Absent keys mean the built-in defaults.
// Every reader of the user's settings opens them through this class.
//
// The file is read only when it is absent or a regular file: opening a FIFO or a device there
// would block until someone writes to it. Anything else reads as no settings at all, which is
// said on stderr.
class UserSettings : public QSettings {
public:
    UserSettings();

    static QString filePath();
};
