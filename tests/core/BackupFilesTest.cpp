#include "core/BackupFiles.h"

#include "files/ReadableParameters.h"
#include "link/Session.h"
#include "link/Sleeper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct NoSleep final : Sleeper {
    void Sleep(std::chrono::milliseconds) override {}
};

// The servo's 8-bit name, with a slash and a control character, becomes a safe file name shown as
// the window shows the name; a second backup of the same second gets a suffix, never the first's place.
TEST(BackupFiles, NamesFromTheServoAndNeverReplacesABackup)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    NoSleep sleeper;
    Session session{sleeper};
    session.state.ServoNameText = std::string("a/b\x01\xE9", 5);
    BackupFiles backups(session);
    WorkingBlock block{};
    block[4] = block[5] = 128;

    QStringList kept;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> file = backups.keep(850, block.data());
        ASSERT_TRUE(file);
        kept.append(*file);
    }
    const QDir dir(data.path() + QStringLiteral("/servo-programmer/backups"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    const QString stem = QString::fromUtf8("a_b_\u00E9-");
    for (const QString& name : files) {
        EXPECT_TRUE(name.startsWith(stem)) << name.toStdString();
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ReadableResult read = readReadableParameters(file.readAll(), 850, nullptr);
        ASSERT_TRUE(read.ok) << read.message.toStdString();
        EXPECT_EQ(read.block, block);
    }
    QStringList lines = session.cxm1.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.removeDuplicates(), 0);  // each names its own file
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i], "Backup saved: " + kept[i]);
        EXPECT_EQ(QFileInfo(kept[i]).dir(), dir);
    }

    backups.setEnabled(false);
    EXPECT_FALSE(backups.wanted(850));
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
