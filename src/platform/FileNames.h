#pragma once

#include <QDate>
#include <QString>

// Names for the file dialogs, from their filters in Qt form ("Servo config file(*.svo) (*.svo)").

// The extension the filter's last pattern names, with its dot (".svo"); empty when it names none
// (such as "*" or "*.*").
QString FilterExtension(const QString& filter);

// `path` with the filter's extension added when its file name has no extension of its own, so
// that the same filter shows the file again in the open dialog.
QString WithFilterExtension(const QString& path, const QString& filter);

// The name a save dialog suggests: "<servo name>-<yyyy-MM-dd><extension>", the name without
// spaces or path separators; "servo" when no name is known.
QString SuggestedFileName(const QString& servoName, QDate date, const QString& filter);
