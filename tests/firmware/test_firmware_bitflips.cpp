// A single flipped bit in a firmware file garbles a whole cipher block of its plain text. Every
// such file must be refused before anything is erased, or flash exactly the image packed.

#include "UpdateRig.h"

#include "firmware/FirmwareMessages.h"
#include "firmware/fwpack/FirmwarePacker.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

namespace {

// Two erase lines and three data records: enough text for every kind of line to be hit.
MemoryImage smallImage()
{
    MemoryImage image;
    std::mt19937 random(850);
    for (std::uint32_t a = 0x08F0; a < 0x0908; ++a) image[a] = static_cast<std::uint8_t>(random());
    for (std::uint32_t a = 0x0A00; a < 0x0A08; ++a) image[a] = static_cast<std::uint8_t>(random());
    return image;
}

SimulatedBootLoader::FlashImage flashOf(const MemoryImage& image)
{
    return {image.begin(), image.end()};
}

// Each run makes and removes a private folder for the plain text; on a busy disk that costs
// milliseconds, in a memory-backed folder microseconds. The runs use one where the system has it.
class FirmwareBitFlips : public testing::Test {
protected:
    void SetUp() override
    {
        previousTmp_ = qgetenv("TMPDIR");
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isDir() && shm.isWritable()) qputenv("TMPDIR", "/dev/shm");
    }
    void TearDown() override { qputenv("TMPDIR", previousTmp_); }

private:
    QByteArray previousTmp_;
};

TEST_F(FirmwareBitFlips, EveryFlipIsRefusedBeforeTheEraseOrFlashesTheImagePacked)
{
    const MemoryImage image = smallImage();
    const PackResult packed = PackFirmware(image, {0x08, 0x50}, "SV850HV");
    ASSERT_EQ(packed.error, "");

    UpdateRig rig(kKind850, "Servo Adapter 1.0");
    const QString path = rig.firmwareFile(packed.plainText);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();

    // The unflipped file flashes the image: the rig is sound.
    rig.update(path);
    ASSERT_EQ(rig.log().last(), fwmsg::kSuccess);
    ASSERT_EQ(rig.adapter->bootLoader().image(), flashOf(image));
    rig.poll.tmr1Timer();

    std::map<QString, int> outcomes;  // the line that ended each run
    int flashed = 0;
    const qsizetype bits = original.size() * 8;
    for (qsizetype bit = 0; bit < bits; ++bit) {
        QByteArray flipped = original;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(flipped);
        file.close();

        rig.clearRecords();
        rig.update(path);
        const QStringList log = rig.log();
        if (!log.isEmpty() && log.last() == fwmsg::kSuccess) {
            ++flashed;
            EXPECT_EQ(rig.adapter->bootLoader().image(), flashOf(image)) << "bit " << bit;
            rig.poll.tmr1Timer();  // the servo is found again
            continue;
        }
        EXPECT_FALSE(rig.sent(cmdBootData)) << "bit " << bit << ": " << log.join(" | ").toStdString();
        EXPECT_TRUE(rig.poll.tmr1.isActive()) << "bit " << bit;
        ++outcomes[log.isEmpty() ? QString() : log.last()];
    }

    std::printf("%lld single-bit flips of a %lld-byte firmware file: %d flashed the image packed, "
                "the others were refused before the erase:\n",
                static_cast<long long>(bits), static_cast<long long>(original.size()), flashed);
    for (const auto& [line, count] : outcomes) std::printf("%6d  %s\n", count, qPrintable(line));
}

}  // namespace
