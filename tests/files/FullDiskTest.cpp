#include "FilesRig.h"
#include "FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// A command that replaces a file with what it saves, and the log lines it writes on the way.
struct SaveCase {
    const char* name;
    std::int32_t kind;
    bool engineering;  // Shift+Read saving a .svc, else Save of a .svo
    QStringList log;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

const QByteArray kOldFile(300, char(0x5A));

WorkingBlock filled(std::uint8_t value)
{
    WorkingBlock block;
    block.fill(value);
    return block;
}

class SaveThatCannotBeWritten : public testing::TestWithParam<SaveCase> {
protected:
    // Writes the old file; `fill` takes away the room or the right to write and runs the command
    // over the old file (false: it could not). Then checks that nothing was lost: the old file as it was, no leftover temporary file, the
    // error box naming the path, the working block untouched.
    template <typename Fill>
    void expectNothingLost(FilesRig& rig, const QString& dir, Fill fill)
    {
        const SaveCase& c = GetParam();
        const QString path = QDir(dir).filePath(QStringLiteral("old.svo"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(kOldFile), kOldFile.size());
        }
        const auto entries = [&dir] { return QDir(dir).entryList(QDir::Files | QDir::Hidden); };
        QStringList entriesBefore;
        rig.workingBlock.fill(0xEE);
        rig.dialogs.answers = {path};
        rig.keyboard.shift = c.engineering;

        const bool full = fill([&] {
            entriesBefore = entries();
            if (c.engineering) ReadButton(rig.commands, rig.keyboard);
            else rig.files.saveFile();
        });
        if (!full) GTEST_SKIP() << "the disk could not be made full, nor the directory unwritable";

        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), kOldFile);
        EXPECT_EQ(entries(), entriesBefore);
        EXPECT_EQ(rig.errors.texts, QStringList{"Cannot create file " + path});
        EXPECT_EQ(rig.workingBlock, filled(0xEE));
        EXPECT_EQ(rig.log(), c.log);
    }
};

TEST_P(SaveThatCannotBeWritten, WhenNoByteFits)
{
    FilesRig rig(GetParam().kind);
    expectNothingLost(rig, rig.dir.path(), [](const auto& save) {
        const FileSizeLimit limit(0);
        if (limit.set()) save();
        return limit.set();
    });
}

TEST_P(SaveThatCannotBeWritten, WhenOnlyPartFits)
{
    FilesRig rig(GetParam().kind);
    expectNothingLost(rig, rig.dir.path(), [](const auto& save) {
        const FileSizeLimit limit(10);
        if (limit.set()) save();
        return limit.set();
    });
}

TEST_P(SaveThatCannotBeWritten, OnARealFullFilesystem)
{
    const TinyFilesystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    FilesRig rig(GetParam().kind);
    expectNothingLost(rig, disk.path({}), [&disk](const auto& save) {
        if (!disk.fill()) return false;
        save();
        return true;
    });
}

TEST_P(SaveThatCannotBeWritten, IntoAnUnwritableDirectory)
{
    const UnwritableDirectory dir;
    FilesRig rig(GetParam().kind);
    expectNothingLost(rig, dir.path({}), [&dir](const auto& save) {
        if (!dir.seal()) return false;
        save();
        return true;
    });
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveThatCannotBeWritten,
                         testing::Values(SaveCase{"Save850", 850, false, {}}, SaveCase{"Save438", 438, false, {}},
                                         SaveCase{"Save855", 855, false, {}},
                                         SaveCase{"EngineeringRead850", 850, true,
                                                  {"Success read parameter!", "High Level Read Mode!"}},
                                         SaveCase{"EngineeringRead438", 438, true,
                                                  {"Success read parameter!", "High Level Read Mode!"}}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}  // namespace
