/*
 * Tests DecryptAndLoad, which decrypts a firmware file under a key byte and parses it, and
 * FirmwareKeyByte, which reads the key byte from settings. The fixture points TMPDIR at a private
 * folder for each test and restores it afterwards, so leftInTemp() and an inotify watch can see
 * anything the loader puts in the temporary folder. Encrypted inputs are made in a separate work
 * folder with TXAes under MakeFirmwareKey.
 */
#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareKeySetting.h"
#include "firmware/FirmwareLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything the loader makes in the temporary folder lands in a folder of this test.
class FirmwareLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT here stops the test before TMPDIR is changed if either folder could not be
        // made.
        ASSERT_TRUE(tempRoot_.isValid() && work_.isValid());
        previousTmp_ = qgetenv("TMPDIR");
        // Qt's temporary path follows TMPDIR on Unix, so temporary files land in tempRoot_.
        qputenv("TMPDIR", tempRoot_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", previousTmp_); }

    QString encrypted(const QByteArray& plainText, std::uint8_t keyByte, const QString& name = "fw.sfw")
    {
        const QString plainPath = work_.filePath("plain.txt");
        QFile plain(plainPath);
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plain.write(plainText);
        plain.close();
        const QString path = work_.filePath(name);
        TXAes cipher;
        const FirmwareKey key = MakeFirmwareKey(keyByte);
        EXPECT_TRUE(cipher.AESEncFile(plainPath.toStdString(), path.toStdString(), key.data()));
        return path;
    }

    QStringList leftInTemp() const { return QDir(tempRoot_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

    QTemporaryDir tempRoot_;
    QTemporaryDir work_;
    QByteArray previousTmp_;
    TXAes xs1_;
};

// The plain firmware stays in memory: nothing is created in the temporary folder or beside the
// picked file while a file loads, whether it is accepted or refused.
TEST_F(FirmwareLoaderTest, NoFileAppearsWhileAFileLoads)
{
    const QString good = encrypted("@0850DS850\r\n:0100000041BE\r\n:00000001FF\r\n", 0x5A);
    const QString other = encrypted("@0850DS850\r\n", 0x11, "other.sfw");
    // Non-blocking, so the read below returns at once when nothing happened.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const QTemporaryDir* dir : {&tempRoot_, &work_})
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir->path()).constData(), IN_CREATE | IN_MOVED_TO), 0);

    EXPECT_EQ(DecryptAndLoad(xs1_, good, 0x5A).fault, FirmwareFault::None);
    // other was encrypted under 0x11, so the wrong key gives no line.
    EXPECT_EQ(DecryptAndLoad(xs1_, other, 0x5A).fault, FirmwareFault::NoLine);

    char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    // errno is taken before close can change it; -1 with EAGAIN means no create or move-in event
    // was queued.
    const int error = errno;
    close(watch);
    EXPECT_EQ(got, -1) << "a file was created: " << reinterpret_cast<const inotify_event*>(events)->name;
    EXPECT_EQ(error, EAGAIN);
}

TEST_F(FirmwareLoaderTest, DecryptsAFileUnderTheKeyAndLeavesNoPlainText)
{
    // Lines end in CR LF, LF and a lone CR; four lines are expected, so each counts as a line end.
    const QString path = encrypted("@0850DS850\r\n$0001\n:0100000041BE\r:00000001FF", 0x5A);
    const FirmwareFile file = DecryptAndLoad(xs1_, path, 0x5A);
    ASSERT_EQ(file.fault, FirmwareFault::None);
    EXPECT_EQ(file.lines.size(), 4u);
    EXPECT_EQ(file.header.ModelName, "DS850");
    EXPECT_EQ(xs1_.KeyLen(), kFirmwareKeyLength);
    EXPECT_TRUE(leftInTemp().isEmpty());
}

TEST_F(FirmwareLoaderTest, EveryFaultIsFoundAndNoPlainTextIsLeft)
{
    const QString good = encrypted("hello\n", 0x11);
    // The encrypted file is forced to 48 bytes, which must be refused as Damaged.
    QFile::resize(encrypted(QByteArray(40, 'x'), 0x11, "short.sfw"), 48);
    // Valid text padded 16 bytes past kMaxFirmwareFileSize must be refused as TooLarge.
    QFile::resize(encrypted("@0850DS850\n:00000001FF\n", 0x11, "large.sfw"), kMaxFirmwareFileSize + 16);
    // Opening a pipe would wait for a writer: it is refused unopened, as is a folder.
    ASSERT_EQ(mkfifo(QFile::encodeName(work_.filePath("pipe.sfw")).constData(), 0600), 0);
    struct Case {
        QString path;
        std::uint8_t keyByte;
        FirmwareFault fault;
    } cases[] = {
        {work_.filePath("missing.sfw"), 0x11, FirmwareFault::Unreadable},
        {work_.filePath("pipe.sfw"), 0x11, FirmwareFault::Unreadable},
        {work_.path(), 0x11, FirmwareFault::Unreadable},
        {good, 0x12, FirmwareFault::NoLine},  // another key: the header marker is wrong
        {encrypted("", 0x11, "empty.sfw"), 0x11, FirmwareFault::NoLine},
        {work_.filePath("short.sfw"), 0x11, FirmwareFault::Damaged},
        {good, 0x11, FirmwareFault::BadLine},  // line 0 is no header
        {work_.filePath("large.sfw"), 0x11, FirmwareFault::TooLarge},
    };
    for (const Case& c : cases) {
        // The same good file gives NoLine under 0x12 but BadLine under 0x11, since it decrypts to
        // hello, which is no header.
        EXPECT_EQ(DecryptAndLoad(xs1_, c.path, c.keyByte).fault, c.fault) << c.path.toStdString();
        // The temporary folder is checked after every case, refused ones included.
        EXPECT_TRUE(leftInTemp().isEmpty());
    }
}

// Decimal, or hex after "0x"; a leading zero does not make a number octal.
TEST(FirmwareKeySetting, OverridesTheDefaultOnlyWithAByteValue)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("servo.ini"), QSettings::IniFormat);
    // With no setting the default key byte is returned.
    EXPECT_EQ(FirmwareKeyByte(settings), kFirmwareKeyByteDefault);
    const std::uint8_t fallback = kFirmwareKeyByteDefault;
    for (const auto& [text, expected] : std::initializer_list<std::pair<const char*, std::uint8_t>>{
             {"060", 60},   {"010", 10},   {"08", 8},          {"0", 0},           {"0255", 255},
             {"200", 200},  {" 7 ", 7},    {"0x5a", 0x5A},     {"0X5A", 0x5A},     {"0x05", 0x05},
             {"0xff", 255}, {"256", fallback}, {"0x100", fallback}, {"0x", fallback}, {"", fallback},
             {"-1", fallback}, {"+7", fallback}, {"1e2", fallback}, {"0o17", fallback}, {"0x-1", fallback},
             {"0x0x5", fallback}, {"\u0666\u0660", fallback}, {"key", fallback}, {"99999999999", fallback}}) {
        settings.setValue(kFirmwareKeySetting, text);
        // For example 060 gives 60, not 48, 0x5a gives 90, and a 7 between spaces is trimmed to 7;
        // values above 255, signs, exponents, other prefixes, non-ASCII text and overflowing
        // numbers all give the default.
        EXPECT_EQ(FirmwareKeyByte(settings), expected) << text;
    }
}

}  // namespace
