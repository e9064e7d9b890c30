#pragma once

#include <QSettings>

// The user's settings file: INI in the XDG config location
// (~/.config/servo-programmer/servo-programmer.ini). Absent keys mean the built-in defaults.
class UserSettings : public QSettings {
public:
    UserSettings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("servo-programmer"),
                    QStringLiteral("servo-programmer"))
    {
    }
};
