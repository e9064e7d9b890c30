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
#include <map>
#include <memory>
#include <string>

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

// Replaces the file at `path` with `bytes`. The file stays open from one input to the next, and
// is written over before it is cut to length: opening it anew, or emptying it first, for each
// input was a tenth of a file harness's time.
inline QFile& WriteInput(const QString& path, const QByteArray& bytes)
{
    static std::map<QString, std::unique_ptr<QFile>> files;
    std::unique_ptr<QFile>& file = files[path];
    if (!file) {
        file = std::make_unique<QFile>(path);
        Require(file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered), "cannot open the input file");
    }
    const qint64 before = file->pos();
    Require(file->seek(0) && file->write(bytes) == bytes.size() && (before <= bytes.size() || file->resize(bytes.size())),
            "cannot write the input file");
    return *file;
}

inline QByteArray ReadBack(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace fuzz
