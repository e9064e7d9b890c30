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

// Creates or replaces the file with `bytes`; an existing file is replaced only once the new
// content is complete. False after "Cannot create file <path>".
bool WriteWholeFile(const QString& path, QByteArrayView bytes, ErrorBox& errors);
