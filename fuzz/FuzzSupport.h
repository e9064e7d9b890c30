#pragma once

// Shared by the harnesses: the Qt application the program logic needs, a scratch directory, and
// the check that turns a broken invariant into a finding.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

inline void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "servo-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// libFuzzer keeps the input that made a harness abort.
[[noreturn]] inline void Violated(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void Require(bool holds, const char* what)
{
    if (!holds) Violated(what);
}

// In the temporary location, which the harnesses move to a memory file system (ScratchOnTmpfs.cpp).
inline const QTemporaryDir& Scratch()
{
    static const QTemporaryDir dir;
    if (!dir.isValid()) Violated("no scratch directory");
    return dir;
}

inline QString ScratchFile(const QString& name)
{
    return Scratch().filePath(name);
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Replaces the file at `path` with `bytes`, in one write. Plain system calls: a file object per
// run would cost more than the program's own reading of the file.
inline void WriteInput(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0, "cannot create the input file");
    const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    Require(::close(fd) == 0 && written, "cannot write the input file");
}

inline QByteArray ReadBack(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace fuzz
