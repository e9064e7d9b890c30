/*
 * Tests ReadPlainFile on a temporary folder holding a file with a zero byte inside, an empty file
 * and a FIFO. It returns at most cap bytes of a regular file, and no value for anything else.
 */
#include "platform/PlainFileRead.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(PlainFileRead, ReadsUpToTheCapFromARegularFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The explicit length keeps the bytes after the embedded zero, so the test shows the read does
    // not stop there.
    const QByteArray content = QByteArray("servo bytes\0 after a zero", 25);
    const QString plain = dir.filePath(QStringLiteral("p.svo"));
    const QString empty = dir.filePath(QStringLiteral("empty.svo"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.svo"));
    for (const auto& [path, bytes] : {std::pair{plain, content}, std::pair{empty, QByteArray()}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    struct Case {
        QString path;
        qint64 cap;
        std::optional<QByteArray> expected;
    };
    // A missing path, a directory, the FIFO and /dev/null each give no value, while a cap of 0 on
    // the regular file gives an empty array.
    const Case cases[] = {
        {plain, 1000, content},
        {plain, 26, content},  // one past the end tells a file of the expected length from a longer one
        {plain, 25, content},
        {plain, 12, content.first(12)},
        {plain, 0, QByteArray()},
        {empty, 10, QByteArray()},
        {dir.filePath(QStringLiteral("missing.svo")), 10, std::nullopt},
        {dir.path(), 10, std::nullopt},
        {pipe, 10, std::nullopt},  // opening it would wait for a writer
        {QStringLiteral("/dev/null"), 10, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadPlainFile(c.path, c.cap), c.expected) << c.path.toStdString() << " cap " << c.cap;
}

}  // namespace
