#include "platform/LocalNames.h"

#include <QCoreApplication>
#include <QFile>

// Windows names are UTF-16: Qt's own decoding keeps every one.
QString DecodeLocalName(QByteArrayView bytes)
{
    return QString::fromLocal8Bit(bytes);
}

QByteArray EncodeLocalName(const QString& name)
{
    return QFile::encodeName(name);
}

QStringList CommandLineArguments(int, char**)
{
    return QCoreApplication::arguments();
}
