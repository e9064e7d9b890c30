#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class ErrorBox;

// Whole-file reads and writes of the file commands. A file that cannot be opened or created is
// the platform's error: it is shown in the error box with the path and the command ends.

// At most `maxBytes` bytes from the start of a plain file; nullopt after "Cannot open file <path>"
// (also for a directory, pipe or device).
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, ErrorBox& errors);

// Creates or replaces the plain file with `bytes`; an existing file is replaced only once the new
// content is complete on disk, so a full disk leaves it as it was. False after
// "Cannot create file <path>" (also over a directory, pipe or device).
bool WriteWholeFile(const QString& path, QByteArrayView bytes, ErrorBox& errors);
