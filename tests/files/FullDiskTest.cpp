#include "FilesRig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
            if (c.engineering) rig.commands.imgReadClick();
            else rig.files.imgSaveClick();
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

// A directory the command may read but not write to: made read-only by its mode, or for root (whom
// the mode does not stop) by remounting a tmpfs read-only.
TEST_P(SaveThatCannotBeWritten, IntoAnUnwritableDirectory)
{
    const TinyFilesystem disk;
    QTemporaryDir plain;
    const QString dir = disk.mounted() ? disk.path({}) : plain.path();
    FilesRig rig(GetParam().kind);
    expectNothingLost(rig, dir, [&](const auto& save) {
        const QByteArray name = QFile::encodeName(dir);
        const bool readOnly = disk.mounted() ? disk.makeReadOnly() : ::chmod(name.constData(), 0555) == 0;
        if (!readOnly || ::access(name.constData(), W_OK) == 0) return false;
        save();
        if (!disk.mounted()) ::chmod(name.constData(), 0700);  // so that the temporary directory can go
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
