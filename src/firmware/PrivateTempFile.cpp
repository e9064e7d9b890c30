#include "firmware/PrivateTempFile.h"

#include <QDir>
#include <QFile>

PrivateTempFile::PrivateTempFile(const QString& fileName)
{
    if (!dir_.isValid()) return;
    path_ = dir_.filePath(fileName);
    QFile file(path_);
    valid_ = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The one file and then the empty directory: a recursive walk costs several times more, and stays
// for a directory that holds anything else.
PrivateTempFile::~PrivateTempFile()
{
    if (valid_ && QFile::remove(path_) && QDir().rmdir(dir_.path())) dir_.setAutoRemove(false);
}

std::string PrivateTempFile::nativePath() const
{
    return QFile::encodeName(path_).toStdString();
}
