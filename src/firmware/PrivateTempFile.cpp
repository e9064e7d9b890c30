#include "firmware/PrivateTempFile.h"

#include <QFile>

PrivateTempFile::PrivateTempFile(const QString& fileName)
{
    if (!dir_.isValid()) return;
    path_ = dir_.filePath(fileName);
    QFile file(path_);
    valid_ = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::string PrivateTempFile::nativePath() const
{
    return QFile::encodeName(path_).toStdString();
}
