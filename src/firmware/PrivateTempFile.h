#pragma once

#include <QString>
#include <QTemporaryDir>

// A file created exclusively and owner-only inside a freshly made private temporary directory
// (mode 0700). Destruction removes both, whatever path the caller leaves by.
class PrivateTempFile {
public:
    explicit PrivateTempFile(const QString& fileName);
    ~PrivateTempFile();
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    // False when the directory or the file could not be created.
    bool isValid() const { return valid_; }
    QString path() const { return path_; }
    // The native path for C stdio and std::filesystem.
    std::string nativePath() const;

private:
    QTemporaryDir dir_;
    QString path_;
    bool valid_ = false;
};
