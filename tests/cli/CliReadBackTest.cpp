// After write, restore and load-svc, servo-cli reads the servo back: exit 0 when the servo holds what
// was sent, 4 when it kept other values. Each case saves a file from the simulated servo, changes
// one setting on the servo, then puts the file back.

#include "CliRunner.h"

#include "cipher/TXAes.h"
#include "files/HighLevelKey.h"
#include "files/SvcFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Picks how the saved file is made and how it is put back: Json and Svo are saved by read -o and
// sent with write, Svc comes from dump-svc (or from svcOf for kind 855) and is sent with load-svc,
// and Restore saves a .json that goes back through restore --yes.
enum class FileType { Json, Svo, Svc, Restore };  // Restore: restore of the .json
// Only Ignores changes a run: it adds --simulate-ignore-writes to the final run alone.
// Byte21Differs is produced by flipByte21 between the change and the put-back.
enum class Servo {
    Takes,          // stores what it is sent
    Ignores,        // acknowledges writes and keeps its bytes
    Byte21Differs,  // kind 438: record byte 21, never written, differs from the file's
};

// One row of the table given to INSTANTIATE_TEST_SUITE_P; exitCode is what the final put-back run
// must return.
struct Case {
    int kind;
    FileType file;
    Servo servo;
    int exitCode;
};

// The arrays are indexed by the enum values, so their order must follow the enums' order;
// Case{438, Svc, Byte21Differs} gives "Kind438SvcByte21Differs". Each name must be unique in the
// table.
std::string nameOf(const Case& c)
{
    const char* files[] = {"Json", "Svo", "Svc", "Restore"};
    const char* servos[] = {"Takes", "Ignores", "Byte21Differs"};
    return "Kind" + std::to_string(c.kind) + files[int(c.file)] + servos[int(c.servo)];
}

// Start of kind 438's parameter record in the simulated memory. stateByte puts every address at or
// above it in this record and every lower address in the record at 0.
constexpr std::uint16_t kRecord438 = 0x55A7;

// A setting every kind has, with a value none of the simulated servos holds, and where it sits.
struct Setting {
    // key and value are written into change.json; address and byte are where the servo must then
    // hold the setting, and what it must hold. For kind 855 the value 20 is checked as stored byte
    // 200.
    const char* key;
    const char* value;
    std::uint16_t address;
    std::uint8_t byte;
};

// For kind 438 the travel sits 9 bytes into the record at 0x55A7, that is at 0x55B0; for other
// kinds it is byte 4 of the record at 0.
Setting changedSetting(int kind)
{
    switch (kind) {
    case 855: return {"proptl_s", "20", 54, 200};
    case 438: return {"travel_range", "201", kRecord438 + 9, 201};
    default: return {"travel_range", "201", 4, 201};
    }
}

// The engineering file Shift+Read would save, for a kind whose Read saves none (855).
QByteArray svcOf(const QByteArray& block)
{
    // The name is the eight bytes from offset 64 of the record, so the block must hold at least 72
    // bytes.
    const std::string name(block.constData() + 64, 8);
    const SvcPlaintext plaintext =
        BuildSvcPlaintext(name, std::span(reinterpret_cast<const std::uint8_t*>(block.constData()), block.size()));
    // The encrypted buffer has the same kSvcSize length as the plaintext. It is encrypted under
    // the default high-level key and IV.
    QByteArray file(qsizetype(kSvcSize), '\0');
    TXAes().AESEncBuf(plaintext.data(), kSvcSize, reinterpret_cast<unsigned char*>(file.data()),
                      kDefaultHighLevelKey.key.data(), kDefaultHighLevelKey.iv.data());
    return file;
}

// Each parameter gets its own CliRunner, so every case starts from a fresh state.txt.
class ReadBack : public testing::TestWithParam<Case> {
protected:
    CliRunner cli;

    CliRunner::Result run(QStringList arguments, bool ignoresWrites = false)
    {
        // Every run uses seed 2, so the save, the change and the put-back all see the same seeded
        // servo.
        arguments << QStringLiteral("--simulate-seed") << QStringLiteral("2");
        if (ignoresWrites) arguments << QStringLiteral("--simulate-ignore-writes");
        return cli.simulated(arguments, GetParam().kind);
    }

    // The record that starts at `address` in the state's memory.
    QByteArray stateRecord(std::uint16_t address) const
    {
        for (const QByteArray& line : cli.memory().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            // Memory lines read "memory <hex address> <hex bytes>". Field 1 is parsed as hex and
            // compared numerically. When no line matches, the result is empty.
            if (fields.size() == 3 && fields[1].toUInt(nullptr, 16) == address) return QByteArray::fromHex(fields[2]);
        }
        return {};
    }

    // The byte at `address` of the record that holds it.
    int stateByte(std::uint16_t address) const
    {
        // Kind 438's travel at 0x55B0 is read as offset 9 of the record at 0x55A7; address 4 is
        // read as offset 4 of the record at 0. The result is -1 when the record is shorter than
        // the offset.
        const std::uint16_t start = address >= kRecord438 ? kRecord438 : 0;
        const QByteArray record = stateRecord(start);
        return address - start < record.size() ? std::uint8_t(record[address - start]) : -1;
    }

    // Flips record byte 21 of a kind-438 servo in the state file.
    void flipByte21()
    {
        // kRecord438 has four hex digits, so no padding is needed to match its line. Qt writes the
        // hex in lower case, as the state file does.
        const QByteArray prefix = "memory " + QByteArray::number(kRecord438, 16) + ' ';
        QByteArrayList lines = cli.read(QStringLiteral("state.txt")).split('\n');
        for (QByteArray& line : lines) {
            if (!line.startsWith(prefix)) continue;
            QByteArray bytes = QByteArray::fromHex(line.mid(prefix.size()));
            // Byte 21 is the last byte of a 22-byte record. XOR with 0xFF changes it whatever
            // value it holds.
            ASSERT_EQ(bytes.size(), 22);
            bytes[21] = char(bytes[21] ^ 0xFF);
            line = prefix + bytes.toHex();
        }
        cli.write(QStringLiteral("state.txt"), lines.join('\n'));
    }
};

TEST_P(ReadBack, ExitsFourExactlyWhenTheServoKeptOtherValues)
{
    const Case& c = GetParam();
    const Setting setting = changedSetting(c.kind);
    const QString file = c.file == FileType::Svo ? QStringLiteral("saved.svo")
                         : c.file == FileType::Svc ? QStringLiteral("saved.svc")
                                                   : QStringLiteral("saved.json");
    // For kinds 850 and 438, dump-svc saves the .svc. Kind 855's Svc case and every other case
    // save a .json or .svo by read -o.
    const auto save = c.file == FileType::Svc && c.kind != 855
                          ? run({QStringLiteral("dump-svc"), file})
                          : run({QStringLiteral("read"), QStringLiteral("-o"), c.file == FileType::Svc ? "saved.json" : file});
    ASSERT_EQ(save.exitCode, 0) << save.err.toStdString();
    // Kind 855 builds its .svc from the record at 0, as it stands right after the read.
    if (c.file == FileType::Svc && c.kind == 855) cli.write(file, svcOf(stateRecord(0)));
    const int saved = stateByte(setting.address);
    // The saved byte must differ from the new one, or the change and the put-back could not be
    // told apart.
    ASSERT_NE(saved, setting.byte);

    cli.write(QStringLiteral("change.json"), QStringLiteral(R"({"format": "servo-parameters", "version": 1, "kind": %1,
        "parameters": {"%2": %3}})").arg(c.kind).arg(QLatin1String(setting.key), QLatin1String(setting.value)).toUtf8());
    const auto change = run({QStringLiteral("write"), QStringLiteral("change.json")});
    ASSERT_EQ(change.exitCode, 0) << change.err.toStdString();
    // Confirms the change reached the simulated memory before anything is put back.
    ASSERT_EQ(stateByte(setting.address), setting.byte);
    // The flip comes after the change, so the servo's byte 21 differs from the file being put
    // back.
    if (c.servo == Servo::Byte21Differs) flipByte21();

    const bool ignores = c.servo == Servo::Ignores;
    const QStringList command = c.file == FileType::Svc       ? QStringList{QStringLiteral("load-svc"), file}
                                : c.file == FileType::Restore ? QStringList{QStringLiteral("restore"), file, QStringLiteral("--yes")}
                                                              : QStringList{QStringLiteral("write"), file};
    const auto back = run(command + QStringList{QStringLiteral("--no-backup")}, ignores);
    EXPECT_EQ(back.exitCode, c.exitCode) << back.err.toStdString();
    // A servo that ignores writes keeps the changed byte; every other servo holds the saved byte
    // again. The Byte21Differs rows expect exit 0, so that byte is not counted as a kept value.
    EXPECT_EQ(stateByte(setting.address), ignores ? setting.byte : saved);
}

// 28 cases: every Ignores row expects 4, and every Takes and Byte21Differs row expects 0. The
// lambda names each case through nameOf.
INSTANTIATE_TEST_SUITE_P(
    Writes, ReadBack,
    testing::Values(Case{850, FileType::Json, Servo::Takes, 0}, Case{850, FileType::Json, Servo::Ignores, 4},
                    Case{850, FileType::Svo, Servo::Takes, 0}, Case{850, FileType::Svo, Servo::Ignores, 4},
                    Case{850, FileType::Svc, Servo::Takes, 0}, Case{850, FileType::Svc, Servo::Ignores, 4},
                    Case{855, FileType::Json, Servo::Takes, 0}, Case{855, FileType::Json, Servo::Ignores, 4},
                    Case{855, FileType::Svo, Servo::Takes, 0}, Case{855, FileType::Svo, Servo::Ignores, 4},
                    Case{855, FileType::Svc, Servo::Takes, 0}, Case{855, FileType::Svc, Servo::Ignores, 4},
                    Case{438, FileType::Json, Servo::Takes, 0}, Case{438, FileType::Json, Servo::Ignores, 4},
                    Case{438, FileType::Json, Servo::Byte21Differs, 0}, Case{438, FileType::Svo, Servo::Takes, 0},
                    Case{438, FileType::Svo, Servo::Ignores, 4}, Case{438, FileType::Svo, Servo::Byte21Differs, 0},
                    Case{438, FileType::Svc, Servo::Takes, 0}, Case{438, FileType::Svc, Servo::Ignores, 4},
                    Case{438, FileType::Svc, Servo::Byte21Differs, 0}, Case{850, FileType::Restore, Servo::Takes, 0},
                    Case{850, FileType::Restore, Servo::Ignores, 4}, Case{855, FileType::Restore, Servo::Takes, 0},
                    Case{855, FileType::Restore, Servo::Ignores, 4}, Case{438, FileType::Restore, Servo::Takes, 0},
                    Case{438, FileType::Restore, Servo::Ignores, 4}, Case{438, FileType::Restore, Servo::Byte21Differs, 0}),
    [](const auto& info) { return nameOf(info.param); });

}  // namespace
