#pragma once

#include <QString>

// The success lines of Read, Write and Default, shared by the commands and by servo-cli, which
// reads a command's outcome from them.
inline const QString kReadDone = QStringLiteral("Success read parameter!");
inline const QString kHighLevelRead = QStringLiteral("High Level Read Mode!");
inline const QString kWriteDone = QStringLiteral("Success write parameter!");
inline const QString kDefaultDone = QStringLiteral("Success to default!");
