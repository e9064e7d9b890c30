// A real image end to end: an Intel HEX file made by objcopy from a binary, packed by
// servo-fwpack and flashed into the simulated servo through the UPF command.

#include "UpdateRig.h"

#include "firmware/FirmwareKeySetting.h"
#include "firmware/FirmwareLoader.h"
#include "firmware/FirmwareMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Joins the SERVO_TEST_DATA environment folder with firmware/ and the name; with the variable
// unset the path starts at /firmware/.
QString fixture(const char* name)
{
    return QString::fromLocal8Bit(qgetenv("SERVO_TEST_DATA")) + QStringLiteral("/firmware/") + QLatin1String(name);
}

// Runs servo-fwpack with a settings folder of its own; returns its exit code.
int fwpack(const QStringList& arguments, const QString& configHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool looks up its settings under configHome, so setKeyByte can choose its key byte, and
    // a folder that does not exist leaves it with none.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SERVO_FWPACK), arguments);
    if (!process.waitForFinished(30000)) return -1;
    // A timeout after 30 seconds or a crash both give -1, which no test expects, so either fails
    // the check.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void setKeyByte(const QString& configHome, const QString& text)
{
    // The QSettings object writes the value out when it is destroyed at the end of this function,
    // before the tool is started.
    QSettings settings(configHome + QStringLiteral("/servo-programmer/servo-programmer.ini"), QSettings::IniFormat);
    settings.setValue(kFirmwareKeySetting, text);
}

TEST(FirmwareImage, PackedByTheToolAndFlashedThroughUpfMatchesTheBinary)
{
    UpdateRig rig(kKind850);
    const QString configHome = rig.files.filePath(QStringLiteral("config"));
    // The tool gets the rig's key byte as decimal text, so the rig's keyByte, which returns
    // kTestKeyByte, decrypts what it packs.
    setKeyByte(configHome, QString::number(kTestKeyByte));
    const QString packed = rig.files.filePath(QStringLiteral("image.sfw"));
    ASSERT_EQ(fwpack({"--code", "0850", "--name", "SV 850HV", fixture("servo_image.hex"), packed}, configHome), 0);

    rig.update(packed);
    ASSERT_EQ(rig.log().last(), fwmsg::kSuccess);

    QFile binaryFile(fixture("servo_image.bin"));
    ASSERT_TRUE(binaryFile.open(QIODevice::ReadOnly));
    const QByteArray binary = binaryFile.readAll();
    SimulatedBootLoader::FlashImage expected;
    // Expected flash: binary byte i at address 0x0800 + i, so byte 3 lands at 0x0803.
    for (qsizetype i = 0; i < binary.size(); ++i)
        expected[0x0800 + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(binary[i]);
    EXPECT_EQ(rig.adapter->bootLoader().image(), expected);
}

TEST(FirmwareImage, ToolUsesTheDefaultKeyWithoutASetting)
{
    QTemporaryDir dir;
    const QString packed = dir.filePath(QStringLiteral("image.sfw"));
    // The none folder is never created, so the tool finds no setting.
    ASSERT_EQ(fwpack({"--code", "0850", "--name", "SV850", fixture("servo_image.hex"), packed}, dir.filePath("none")),
              0);
    TXAes xs1;
    EXPECT_EQ(DecryptAndLoad(xs1, packed, kFirmwareKeyByteDefault).fault, FirmwareFault::None);
    // Under another key the file yields no line at all.
    EXPECT_EQ(DecryptAndLoad(xs1, packed, kTestKeyByte).fault, FirmwareFault::NoLine);
}

TEST(FirmwareImage, ToolReadsAKeyByteWithALeadingZeroAsDecimal)
{
    QTemporaryDir dir;
    setKeyByte(dir.path(), QStringLiteral("060"));
    const QString packed = dir.filePath(QStringLiteral("image.sfw"));
    ASSERT_EQ(fwpack({"--code", "0850", "--name", "SV850", fixture("servo_image.hex"), packed}, dir.path()), 0);
    TXAes xs1;
    // The setting text 060 must give key byte 60.
    EXPECT_EQ(DecryptAndLoad(xs1, packed, 60).fault, FirmwareFault::None);
    EXPECT_EQ(DecryptAndLoad(xs1, packed, 48).fault, FirmwareFault::NoLine);  // "060" read as octal
}

TEST(FirmwareImage, ToolRefusesBadInputWithoutWritingAFile)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.hex")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(":0100000041BF\r\n:00000001FF\r\n");  // wrong checksum
    bad.close();
    const QString out = dir.filePath(QStringLiteral("out.sfw"));
    const QString none = dir.filePath(QStringLiteral("none"));
    // Exit code 1 for an input file with a bad checksum, 2 for a code of three digits or a missing
    // --code; none of the three runs may leave the output file behind.
    EXPECT_EQ(fwpack({"--code", "0850", "--name", "SV850", bad.fileName(), out}, none), 1);
    EXPECT_EQ(fwpack({"--code", "085", "--name", "SV850", fixture("servo_image.hex"), out}, none), 2);
    EXPECT_EQ(fwpack({"--name", "SV850", fixture("servo_image.hex"), out}, none), 2);
    EXPECT_FALSE(QFile::exists(out));
}

TEST(FirmwareImage, ToolDropsTheSpacesOfTheNameAsTheUpdateComparesIt)
{
    QTemporaryDir dir;
    const QString packed = dir.filePath(QStringLiteral("image.sfw"));
    // Twelve characters as typed, eight without the spaces.
    ASSERT_EQ(fwpack({"--code", "0850", "--name", "SV 85 0 HV X", fixture("servo_image.hex"), packed},
                     dir.filePath("none")),
              0);
    TXAes xs1;
    const FirmwareFile file = DecryptAndLoad(xs1, packed, kFirmwareKeyByteDefault);
    ASSERT_EQ(file.fault, FirmwareFault::None);
    // The header name equals the typed name with every space removed.
    EXPECT_EQ(file.header.ModelName, "SV850HVX");
}

TEST(FirmwareImage, ToolHelpPrintsTheUsageAndSucceeds)
{
    for (const char* option : {"--help", "-h"}) {
        QProcess process;
        process.start(QStringLiteral(SERVO_FWPACK), {QLatin1String(option)});
        // Each spelling must exit with code 0 and print output starting with the usage line.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << option;
        EXPECT_TRUE(process.readAllStandardOutput().startsWith("usage: servo-fwpack")) << option;
    }
}

}  // namespace
