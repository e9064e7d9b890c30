// The user's settings file is read only when it is absent or a regular file. A FIFO in its place
// would block whoever opens it until someone writes to it: at start-up of the window, at UPF and
// in servo-fwpack.

#include "files/HighLevelKey.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareKeySetting.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Opens the FIFO for writing whenever a reader waits on it: a reader that should never have
// opened it is released and seen, rather than hanging the test.
class FifoWatch {
public:
    explicit FifoWatch(std::string path)
        : thread_([this, path = std::move(path)] {
              while (!stop_) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      readerSeen_ = true;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~FifoWatch()
    {
        stop_ = true;
        thread_.join();
    }
    bool readerSeen() const { return readerSeen_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> readerSeen_{false};
    std::thread thread_;
};

const char kSettings[] = "[engineering]\n"
                         "key=00112233445566778899AABBCCDDEEFF   ; AES-128 key of .svc files\n"
                         "iv=FFEEDDCCBBAA99887766554433221100\n"
                         "[firmware]\n"
                         "keyByte=0x5A                           ; the byte the .sfw key is made of\n";

// A config home of the test's own, with `make` putting something in the settings file's place.
class UserSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        previous_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
        ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("servo-programmer")));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous_); }

    std::string path() const { return QFile::encodeName(UserSettings::filePath()).toStdString(); }
    QString home() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QByteArray previous_;
};

TEST_F(UserSettingsTest, TheFileLivesInTheConfigHome)
{
    EXPECT_EQ(UserSettings::filePath(), home() + QStringLiteral("/servo-programmer/servo-programmer.ini"));
}

TEST_F(UserSettingsTest, ARegularFileIsRead)
{
    QFile file(UserSettings::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSettings);
    file.close();

    EXPECT_EQ(FirmwareKeyByte(), 0x5A);
    const HighLevelKey key = HighLevelKeyFromSettings();
    EXPECT_EQ(key.key[0], 0x00);
    EXPECT_EQ(key.key[15], 0xFF);
    EXPECT_EQ(key.iv[0], 0xFF);
}

struct Occupant {
    const char* name;
    std::function<bool(const std::string& path, const std::string& fifo)> make;
};

void PrintTo(const Occupant& o, std::ostream* os)
{
    *os << o.name;
}

class NotARegularFile : public UserSettingsTest, public testing::WithParamInterface<Occupant> {};

// Every reader of the settings comes back at once with the built-in values, never having opened
// the FIFO.
TEST_P(NotARegularFile, ReadsAsNoSettings)
{
    const std::string fifo = QFile::encodeName(home() + QStringLiteral("/fifo")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(GetParam().make(path(), fifo));
    FifoWatch watch(path());

    EXPECT_TRUE(UserSettings().allKeys().isEmpty());
    EXPECT_EQ(FirmwareKeyByte(), kFirmwareKeyByteDefault);
    const HighLevelKey key = HighLevelKeyFromSettings();
    EXPECT_EQ(key.key, kDefaultHighLevelKey.key);
    EXPECT_EQ(key.iv, kDefaultHighLevelKey.iv);

    // servo-fwpack reads the key byte the same way.
    QTemporaryDir out;
    QProcess fwpack;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home());
    fwpack.setProcessEnvironment(environment);
    fwpack.start(QStringLiteral(SERVO_FWPACK),
                 {"--code", "0850", "--name", "SV850",
                  QString::fromLocal8Bit(qgetenv("SERVO_TEST_DATA")) + "/firmware/servo_image.hex",
                  out.filePath(QStringLiteral("image.sfw"))});
    ASSERT_TRUE(fwpack.waitForFinished(60000));
    EXPECT_EQ(fwpack.exitCode(), 0);

    EXPECT_FALSE(watch.readerSeen());
}

INSTANTIATE_TEST_SUITE_P(
    Occupants, NotARegularFile,
    testing::Values(Occupant{"Fifo", [](const std::string& path, const std::string& fifo) {
                                 return ::rename(fifo.c_str(), path.c_str()) == 0;
                             }},
                    Occupant{"LinkToFifo", [](const std::string& path, const std::string& fifo) {
                                 return ::symlink(fifo.c_str(), path.c_str()) == 0;
                             }},
                    Occupant{"Directory", [](const std::string& path, const std::string&) {
                                 return ::mkdir(path.c_str(), 0700) == 0;
                             }}),
    [](const testing::TestParamInfo<Occupant>& info) { return std::string(info.param.name); });

}  // namespace
