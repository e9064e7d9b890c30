// servo-cli and the servo's firmware: a damaged file never reaches the boot loader, an update cut
// short after its erase says so and how to recover, a servo left without a program is named in
// the no-servo line, and a kind-760 servo is found and updated as the window's Read and UPF do.

#include "CliRunner.h"

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class CliFirmware : public ::testing::Test {
protected:
    // `plainText` encrypted as a firmware file under the built-in key, at `name` in the run's folder.
    void firmwareFile(const QString& name, const std::string& plainText)
    {
        const QString plainPath = cli.path(name + QStringLiteral(".txt"));
        QFile plain(plainPath);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plain.write(plainText.data(), static_cast<qint64>(plainText.size()));
        plain.close();
        const FirmwareKey key = MakeFirmwareKey(kFirmwareKeyByteDefault);
        TXAes cipher;
        ASSERT_TRUE(cipher.AESEncFile(plainPath.toStdString(), cli.path(name).toStdString(), key.data()));
    }

    CliRunner cli;
};

const QStringList kQuick{QStringLiteral("--timeout"), QStringLiteral("1")};

TEST_F(CliFirmware, ADamagedFileIsRefusedBeforeTheBootLoader)
{
    firmwareFile(QStringLiteral("bad.sfw"), "@0850SV850HV\r\n$0000\r\n:0100000041BF\r\n:00000001FF\r\n");
    const auto result = cli.simulated({QStringLiteral("flash"), QStringLiteral("bad.sfw")});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains("Error Update-03 Firmware file damaged at 2 line: the record's checksum is wrong."))
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("Boot Version")) << result.err.toStdString();
}

// A write into a page the file never erased stops the update after its erase: the servo is left in
// its boot loader, the terminal says so and names the command that recovers it, a later run finds
// no servo and says why it may be, and flashing the same good file again brings it back.
TEST_F(CliFirmware, AnUpdateCutShortLeavesAServoThatIsExplainedAndRecovered)
{
    firmwareFile(QStringLiteral("cut.sfw"), "@0850SV850HV\r\n$0000\r\n:0101000041BD\r\n:00000001FF\r\n");
    firmwareFile(QStringLiteral("good.sfw"), "@0850SV850HV\r\n$0000\r\n:0100000041BE\r\n:00000001FF\r\n");

    const auto cut = cli.simulated({QStringLiteral("flash"), QStringLiteral("cut.sfw"), QStringLiteral("--no-backup")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.err.contains("Error Update-02 Write error.\n-->0x42 at 2 line\nError Update,please check connect.\n"
                                 "The servo keeps no program until it is flashed again with the same file: press UPF "
                                 "in the window and pick cut.sfw, or run servo-cli flash cut.sfw."))
        << cut.err.toStdString();
    EXPECT_TRUE(cli.read(QStringLiteral("state.txt")).contains("program missing\n"));

    const auto info = cli.simulated(QStringList{QStringLiteral("info")} + kQuick);
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(info.err.contains("No servo found on the adapter within 1 s: attach a servo. A servo whose firmware "
                                  "update was cut short is not found until it is flashed again with the same file"))
        << info.err.toStdString();

    const auto again = cli.simulated(QStringList{QStringLiteral("flash"), QStringLiteral("good.sfw"),
                                                 QStringLiteral("--yes"), QStringLiteral("--no-backup")}
                                     + kQuick);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.endsWith("Success Update!\n"));
    EXPECT_FALSE(cli.read(QStringLiteral("state.txt")).contains("program missing"));
    EXPECT_EQ(cli.simulated(QStringList{QStringLiteral("info")} + kQuick).exitCode, 0);
}

// Kind 760 is found as Read finds it and is updated through the model question (its Default is in
// the table of exit codes).
TEST_F(CliFirmware, AKind760ServoIsFoundAndUpdatedAsTheWindowDoes)
{
    const auto info = cli.simulated({QStringLiteral("info"), QStringLiteral("--json")}, 760);
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("\"kind\": 760")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("\"default_allowed\": false"));
    EXPECT_TRUE(info.out.contains("\"upf_allowed\": true"));

    firmwareFile(QStringLiteral("sv760.sfw"), "@0760SV760\r\n$0000\r\n:0100000041BE\r\n:00000001FF\r\n");
    const auto asked = cli.simulated({QStringLiteral("flash"), QStringLiteral("sv760.sfw")}, 760);
    EXPECT_EQ(asked.exitCode, 1);  // no terminal to ask on: no
    EXPECT_TRUE(asked.err.contains("[ SV760 ]")) << asked.err.toStdString();
    EXPECT_TRUE(asked.err.contains("Error 1032:Firmware upgrade is terminated."));
    EXPECT_FALSE(asked.err.contains("Error 1031"));

    const auto flashed = cli.simulated({QStringLiteral("flash"), QStringLiteral("sv760.sfw"), QStringLiteral("--yes")}, 760);
    EXPECT_EQ(flashed.exitCode, 0) << flashed.err.toStdString();
    EXPECT_TRUE(flashed.err.endsWith("Success Update!\n"));
}

}  // namespace
