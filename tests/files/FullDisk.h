#pragma once

// Places where a file cannot be written: a size limit, a tiny filesystem that can be filled, and a
// directory that cannot be written. Shared by the tests of every writer of the user's files.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// While it lives, no file of this process grows beyond `bytes`: a write past that fails (EFBIG)
// just as a write to a full disk does, without root and without a disk to fill.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process ending
        const rlimit limit{std::min(bytes, old_.rlim_max), old_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return set_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

// A tiny tmpfs mounted over a temporary directory for the life of the object. Needs root.
class TinyFilesystem {
public:
    TinyFilesystem()
    {
        mounted_ = ::getuid() == 0 && dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                           "size=16k,mode=0700") == 0;
    }
    ~TinyFilesystem()
    {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    TinyFilesystem(const TinyFilesystem&) = delete;
    TinyFilesystem& operator=(const TinyFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Takes the space that is left with a filler file; true once a write has found the disk full.
    bool fill() const
    {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray chunk(512, 'F');
        while (filler.write(chunk) == chunk.size()) {
        }
        return filler.error() == QFileDevice::ResourceError;  // ENOSPC
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// A directory the writer may read but not write to, once sealed: by its mode, or for root (whom the
// mode does not stop) as a tmpfs remounted read-only.
class UnwritableDirectory {
public:
    QString path(const QString& name) const { return disk_.mounted() ? disk_.path(name) : plain_.filePath(name); }

    // True once writing in `folder` (the directory itself by default, or an existing folder in it)
    // fails.
    bool seal(const QString& folder = {}) const
    {
        const QByteArray dir = QFile::encodeName(path(folder));
        if (!disk_.mounted() && ::chmod(dir.constData(), 0555) == 0) sealedByMode_ = dir;
        const bool sealed = disk_.mounted() ? disk_.makeReadOnly() : !sealedByMode_.isEmpty();
        return sealed && ::access(dir.constData(), W_OK) != 0;
    }
    ~UnwritableDirectory()
    {
        if (!sealedByMode_.isEmpty()) ::chmod(sealedByMode_.constData(), 0700);  // so that it can be removed
    }

private:
    TinyFilesystem disk_;
    QTemporaryDir plain_;
    mutable QByteArray sealedByMode_;
};
