// `servo-cli read -o` over an existing file where the new one cannot be written: the old file stays
// byte-identical and the run says so.

#include "CliRunner.h"
#include "files/FullDisk.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct Target {
    const char* name;
    const char* file;
    bool fullDisk;  // else an unwritable directory
};

void PrintTo(const Target& t, std::ostream* os)
{
    *os << t.name;
}

const QByteArray kOldFile(300, char(0x5A));

class ReadIntoAFileThatCannotBeWritten : public testing::TestWithParam<Target> {};

TEST_P(ReadIntoAFileThatCannotBeWritten, KeepsTheOldFileAndSaysSo)
{
    const Target& t = GetParam();
    const TinyFilesystem disk;
    const UnwritableDirectory unwritable;
    if (t.fullDisk && !disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString dir = t.fullDisk ? disk.path({}) : unwritable.path({});
    const QString path = QDir(dir).filePath(QString::fromLatin1(t.file));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(kOldFile), kOldFile.size());
    }
    const bool blocked = t.fullDisk ? disk.fill() : unwritable.seal();
    if (!blocked) GTEST_SKIP() << "the target could not be made unwritable";
    const QStringList entriesBefore = QDir(dir).entryList(QDir::Files | QDir::Hidden);

    const CliRunner cli;
    const CliRunner::Result result = cli.run({QStringLiteral("read"), QStringLiteral("-o"), path,
                                              QStringLiteral("--simulate"), QStringLiteral("850")});

    EXPECT_EQ(result.exitCode, 3);  // a file cannot be written
    EXPECT_TRUE(result.err.contains((path + QStringLiteral(": cannot be written.")).toUtf8())) << result.err.toStdString();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), kOldFile);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(Targets, ReadIntoAFileThatCannotBeWritten,
                         testing::Values(Target{"SvoOnAFullDisk", "old.svo", true},
                                         Target{"JsonOnAFullDisk", "old.json", true},
                                         Target{"SvoInAnUnwritableDirectory", "old.svo", false},
                                         Target{"JsonInAnUnwritableDirectory", "old.json", false}),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
