#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// File names as the system gives them. On Linux a name is bytes, not always UTF-8; Qt turns the
// bytes it cannot decode into U+FFFD, and the file opened is then another one. Here each such byte
// becomes a lone surrogate U+DC80..U+DCFF on the way in and the same byte on the way out.

// A name from the command line; the system's own decoding where names are not bytes (Windows).
QString DecodeLocalName(QByteArrayView bytes);
// The bytes of a name for the system's calls.
QByteArray EncodeLocalName(const QString& name);
// The program's arguments, each as the system gave it (after the application object exists).
QStringList CommandLineArguments(int argc, char** argv);
