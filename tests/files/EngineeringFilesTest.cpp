/*
 * Tests Read and Write with Shift held, which save and load encrypted engineering (.svc) files,
 * and tests how the high-level key is read from settings. The tests drive ReadButton, WriteButton
 * and the dialog answers through FilesRig against a simulated servo. Each test builds a fresh rig
 * for one servo kind, then checks the log lines, the adapter requests and frames, the servo's
 * memory and the working block. lines, byteLines and expectedText build file text, and plaintextOf
 * decrypts a saved file so it can be compared with that text. The load table and the random-junk
 * test require that a refused file leaves servo, working block and editor unchanged.
 */
#include "FilesRig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <numeric>
#include <random>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

const QString HighRead = "High Level Read Mode!";
const QString HighWrite = "High Level Write Mode!";
const QString ReadOk = "Success read parameter!";
const QString WriteOk = "Success write parameter!";
const QString E506 = "Error 506:Can't write parameter!";
const QString E701 = "Error 701:Can't Open config file!";
const QString E702 = "Error 702:Incorrect config file!";

// The name line of the kind-850 servo's files; other cases change one letter of it or its letter
// case.
const std::string kName850 = "SV 850HV";

WorkingBlock filled(std::uint8_t value)
{
    WorkingBlock block;
    block.fill(value);
    return block;
}

// Each line ends in CR LF, so lines({"1", "2"}) gives "1\r\n2\r\n".
std::string lines(std::initializer_list<std::string> texts)
{
    std::string out;
    for (const std::string& t : texts) out += t + "\r\n";
    return out;
}

// The default "5C" makes a 95-line body set every byte to 0x5C, which LoadTable checks after a
// successful load.
std::string byteLines(std::size_t n, const char* line = "5C")
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += std::string(line) + "\r\n";
    return out;
}

// Decrypts a .svc file with the default key; the text up to the first zero byte.
std::string plaintextOf(const QByteArray& file)
{
    SvcPlaintext plain{};
    // plain starts zeroed; a short file is padded with zeros and a long one is cut, so the decrypt
    // always gets kSvcSize bytes.
    std::copy_n(file.constData(), std::min<qsizetype>(file.size(), kSvcSize), plain.begin());
    TXAes().AESDecBuf(plain.data(), kSvcSize, plain.data(), kDefaultHighLevelKey.key.data(),
                      kDefaultHighLevelKey.iv.data());
    return std::string(reinterpret_cast<const char*>(plain.data()));
}

std::string expectedText(const std::string& name, const Bytes& bytes)
{
    // Four header lines come first: "SUCESS", version 1, the name and the byte count. Then there
    // is one two-digit upper-case hex line per byte, so 0x0A becomes "0A".
    std::string text = lines({"SUCESS", "1", name, std::to_string(bytes.size())});
    for (std::uint8_t b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", unsigned(b));
        text += lines({hex});
    }
    return text;
}

// Reads the servo with Shift held and saves the engineering file as `name`.
QByteArray dumpServo(FilesRig& rig, const QString& name)
{
    rig.keyboard.shift = true;
    rig.dialogs.answers = {rig.path(name)};
    ReadButton(rig.commands, rig.keyboard);
    // Shift is released again, so later presses in the same test act as a plain Read.
    rig.keyboard.shift = false;
    return rig.readFile(name);
}

// Writes with Shift held from the file `path` (none: cancel).
void loadToServo(FilesRig& rig, std::optional<QString> path)
{
    // Records are cleared first, so the checks that follow see only this Write's log lines and
    // requests.
    rig.clearRecords();
    rig.keyboard.shift = true;
    rig.dialogs.answers = {path};
    WriteButton(rig.commands, rig.keyboard);
}

TEST(EngineeringFiles, Kind850RoundTrip)
{
    FilesRig rig(850);
    const Bytes original = rig.servoBytes(0, 95);
    const QByteArray file = dumpServo(rig, "e.svc");
    EXPECT_EQ(rig.log(), (QStringList{ReadOk, HighRead}));
    ASSERT_EQ(file.size(), 512);
    EXPECT_EQ(plaintextOf(file), expectedText(kName850, original));

    // The servo bytes are zeroed first, so matching bytes afterwards can only come from the load.
    rig.adapter->servo()->poke(0, Bytes(95, 0x00));
    loadToServo(rig, rig.path("e.svc"));
    EXPECT_EQ(rig.log(), (QStringList{HighWrite, WriteOk}));
    // The 95 bytes go out as two requests that split 95 as 59 + 36; the second starts at 0x3B,
    // which is 59.
    EXPECT_EQ(rig.requests(), (std::vector<Request>{{0xCB, 0, 59}, {0xCB, 0x3B, 36}}));
    EXPECT_EQ(rig.servoBytes(0, 95), original);
    EXPECT_EQ(Bytes(rig.workingBlock.begin(), rig.workingBlock.end()), original);
}

TEST(EngineeringFiles, Kind438RoundTripSendsTheWriteImage)
{
    FilesRig rig(438);
    // Kind 438 keeps its record at 0x55A7; 22 bytes are read here, but the file holds only the
    // first 21.
    const Bytes record = rig.servoBytes(0x55A7, 22);
    const Bytes first21(record.begin(), record.begin() + 21);
    const QByteArray file = dumpServo(rig, "e.svc");
    EXPECT_EQ(plaintextOf(file), expectedText("SV438", first21));

    rig.adapter->servo()->poke(0x55A7, Bytes(22, 0x00));
    rig.workingBlock.fill(0xEE);
    loadToServo(rig, rig.path("e.svc"));
    EXPECT_EQ(rig.log(), (QStringList{HighWrite, WriteOk}));
    // The header values 0x55A9 and 23 equal 0x55A7 + 2 and 21 + 2; the 21 data bytes follow, then
    // their sum.
    Bytes frame{0x04, 0xCB, 0x55, 0xA9, 23, 0xA9};
    frame.reserve(frame.size() + first21.size() + 1);  // keeps GCC 12's -O2 bounds check quiet
    frame.insert(frame.end(), first21.begin(), first21.end());
    // The sum is taken as unsigned and cast, which keeps its low 8 bits.
    frame.push_back(static_cast<std::uint8_t>(std::accumulate(first21.begin(), first21.end(), 0u)));
    EXPECT_EQ(rig.frame(0), frame);
    EXPECT_EQ(rig.servoBytes(0x55A7, 21), first21);
    // Byte 21 keeps its 0xEE, so the load changes only the 21 bytes the file holds.
    EXPECT_EQ(rig.workingBlock[21], 0xEE);
}

// Takes the servo off the adapter and puts on one of `kind` whose 8 name bytes are `name`, as
// the poll finds it.
void attachServoNamed(FilesRig& rig, std::int32_t kind, const Bytes& name)
{
    // Removing the servo and polling before adding the new one makes a later poll see a newly
    // attached servo.
    rig.adapter->setServo(0);
    rig.poll.tmr1Timer();
    rig.adapter->setServo(kind);
    // The 8 name bytes sit at 0x55AA on kind 438 and at 64 on the other kind.
    ASSERT_TRUE(rig.adapter->servo()->poke(kind == 438 ? 0x55AA : 64, name));
    // At most two polls, stopping as soon as the servo is reported present.
    for (int i = 0; i < 2 && !rig.session.state.ServoPresent; ++i) rig.poll.tmr1Timer();
    ASSERT_EQ(rig.session.state.ServoKind, kind);
    rig.clearRecords();
}

struct NameCase {
    const char* what;
    Bytes name;             // the 8 bytes in servo memory
    std::string nameBytes;  // the name as the servo holds it ('*' shown as a space)
    std::string nameLine;   // line 2 of the file
    QString shown;          // the name as shown
};

// CR and LF bytes are written into the name line as '*' plus two hex digits, and a '*' in servo
// memory is held as a space. Bytes of 0x80 and above stay raw in the file and are shown as the
// character with the same code.
const NameCase kNames[] = {
    {"line ends", {'A', '\r', 'B', '\n', '\r', '\n', 'C', 0}, "A\rB\n\r\nC", "A*0DB*0A*0D*0AC",
     QStringLiteral("A\rB\n\r\nC")},
    {"bytes 0x80 and above", {0x80, 0xA9, 0xC4, 0xE9, 0xFF, 0x2A, 'Z', 0xB5}, "\x80\xA9\xC4\xE9\xFF Z\xB5",
     "\x80\xA9\xC4\xE9\xFF Z\xB5", QStringLiteral(u"\u0080\u00A9\u00C4\u00E9\u00FF Z\u00B5")},
};

// A servo's own engineering file loads back for that servo whatever bytes its name holds: the
// name is kept as the servo's bytes, written so into the file and decoded only for the label.
TEST(EngineeringFiles, AServosOwnFileLoadsBackWhateverItsName)
{
    for (std::int32_t kind : {850, 438}) {
        for (const NameCase& c : kNames) {
            SCOPED_TRACE(testing::Message() << kind << " " << c.what);
            FilesRig rig(kind);
            attachServoNamed(rig, kind, c.name);
            EXPECT_EQ(rig.session.state.ServoNameText, c.nameBytes);
            EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht1).name, c.shown);

            const QByteArray file = dumpServo(rig, "own.svc");
            EXPECT_EQ(rig.session.state.ServoNameText, c.nameBytes);  // as Read found it
            EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht1).name, c.shown);
            EXPECT_TRUE(plaintextOf(file).starts_with(lines({"SUCESS", "1", c.nameLine, kind == 438 ? "21" : "95"})))
                << testing::PrintToString(plaintextOf(file));

            // Re-attaching sets the name again from the poll, so the load is compared against the
            // poll's reading and not against Read's.
            attachServoNamed(rig, kind, c.name);  // the name as the poll reads it
            loadToServo(rig, rig.path("own.svc"));
            EXPECT_EQ(rig.log(), (QStringList{HighWrite, WriteOk}));
        }
    }
}

TEST(EngineeringFiles, NamesCompareAsTheServosBytesIgnoringLetterCase)
{
    FilesRig rig(850);
    attachServoNamed(rig, 850, {0xC9, 'A', 0, 0, 0, 0, 0, 0});  // "ÉA" in 8-bit characters
    const auto loadNamed = [&rig](const std::string& nameLine) {
        loadToServo(rig, rig.writeFile("e.svc", SvcFile(lines({"SUCESS", "1", nameLine, "95"}) + byteLines(95))));
        return rig.log();
    };
    // 0xC9 and 0xE9 are É and é in Latin-1, so they differ only in letter case and both match. The
    // UTF-8 form of É is two other bytes, so it fails with E702.
    EXPECT_EQ(loadNamed("\xC9""A"), (QStringList{HighWrite, WriteOk}));
    EXPECT_EQ(loadNamed("\xE9""a"), (QStringList{HighWrite, WriteOk}));
    EXPECT_EQ(loadNamed("\xC3\x89""A"), (QStringList{HighWrite, E702, E506}));  // the name as UTF-8
}

TEST(EngineeringFiles, SaveCancelledOrUncreatableWritesNothing)
{
    FilesRig rig(850);
    // The first Read is given no dialog answer, which this test treats as cancelled; the second is
    // given a path inside folders that do not exist.
    rig.keyboard.shift = true;
    ReadButton(rig.commands, rig.keyboard);
    const QString uncreatable = rig.path("no/dir/e.svc");
    rig.dialogs.answers = {uncreatable};
    ReadButton(rig.commands, rig.keyboard);
    // Both Reads still read the servo and log it; only saving the file is skipped.
    EXPECT_EQ(rig.log(), (QStringList{ReadOk, HighRead, ReadOk, HighRead}));
    EXPECT_EQ(rig.errors.texts, QStringList{"Cannot create file " + uncreatable});
    // No file and none of the missing folders are left behind.
    EXPECT_TRUE(QDir(rig.dir.path()).isEmpty());
}

TEST(EngineeringFiles, AFewerByteFileChangesOnlyItsBytes)
{
    FilesRig rig(850);
    rig.workingBlock.fill(0xEE);
    // The count is 3 with three byte lines; "1FF" ends up as 0xFF, and bytes 3 to 94 keep the
    // working block's 0xEE.
    const QString path = rig.writeFile("e.svc", SvcFile(lines({"SUCESS", "1", kName850, "3", "01", "00", "1FF"})));
    loadToServo(rig, path);
    Bytes expected(95, 0xEE);
    expected[0] = 0x01, expected[1] = 0x00, expected[2] = 0xFF;
    EXPECT_EQ(rig.log(), (QStringList{HighWrite, WriteOk}));
    EXPECT_EQ(rig.servoBytes(0, 95), expected);
}

struct LoadCase {
    const char* name;
    std::function<QByteArray()> file;  // null: the dialog is cancelled
    QStringList log;                    // after "High Level Write Mode!"
};

// Lets gtest print a row by its name instead of dumping the std::function.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray valid()
{
    return SvcFile(lines({"SUCESS", "1", kName850, "95"}) + byteLines(95));
}

QByteArray padded(qsizetype size)
{
    QByteArray file = valid();
    // Pads with 0x3A bytes after the file; the table shows that a 1024-byte file still loads and a
    // 1025-byte file is refused.
    file.append(size - file.size(), char(0x3A));
    return file;
}

HighLevelKey otherKey()
{
    HighLevelKey key = kDefaultHighLevelKey;
    // One flipped bit in the key is enough for the load to report E701.
    key.key[0] ^= 0x01;
    return key;
}

// E506 alone comes with a cancel or an oversize file. notSvc comes with empty files, other kinds
// of file and wrongly keyed files. incorrect comes with a bad header line or byte line.
const QStringList refused{E506};
const QStringList notSvc{E701, E506};
const QStringList incorrect{E702, E506};
const QStringList written{WriteOk};

class LoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, RefusedFilesChangeNothing)
{
    const LoadCase& c = GetParam();
    FilesRig rig(850);
    rig.workingBlock.fill(0xEE);
    const Bytes servoBefore = rig.servoBytes(0, 95);
    // A null file factory stands for a cancelled dialog, so no file is written and the dialog
    // answers with none.
    loadToServo(rig, c.file ? std::optional(rig.writeFile("e.svc", c.file())) : std::nullopt);

    EXPECT_EQ(rig.log(), QStringList{HighWrite} + c.log);
    // Only written rows change the servo, to 95 bytes of 0x5C from byteLines. Every other row must
    // send no request and leave the servo and working block as they were.
    if (c.log == written) {
        EXPECT_EQ(rig.servoBytes(0, 95), Bytes(95, 0x5C));
    } else {
        EXPECT_TRUE(rig.requests().empty());
        EXPECT_EQ(rig.servoBytes(0, 95), servoBefore);
        EXPECT_EQ(rig.workingBlock, filled(0xEE));
    }
    // No row reaches the error box; that box is only for files that cannot be opened.
    EXPECT_TRUE(rig.errors.texts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadTable,
    testing::Values(
        LoadCase{"valid", valid, written},
        LoadCase{"cancelled", nullptr, refused},
        LoadCase{"padded to 1024", [] { return padded(1024); }, written},
        LoadCase{"padded to 1025", [] { return padded(1025); }, refused},
        LoadCase{"empty", [] { return QByteArray(); }, notSvc},
        LoadCase{"first half of a file", [] { return valid().left(256); }, incorrect},
        LoadCase{"a parameter file", [] { return QByteArray(95, char(0x11)); }, notSvc},
        LoadCase{"another key", [] { return SvcFile(lines({"SUCESS", "1", kName850, "95"}) + byteLines(95), otherKey()); }, notSvc},
        LoadCase{"another name", [] { return SvcFile(lines({"SUCESS", "1", "SV 850HW", "95"}) + byteLines(95)); }, incorrect},
        LoadCase{"name in other case", [] { return SvcFile(lines({"sucess", "1", "sv 850hv", "95"}) + byteLines(95)); }, written},
        LoadCase{"version 2", [] { return SvcFile(lines({"SUCESS", "2", kName850, "95"}) + byteLines(95)); }, incorrect},
        LoadCase{"version not a number", [] { return SvcFile(lines({"SUCESS", "I", kName850, "95"}) + byteLines(95)); }, incorrect},
        LoadCase{"count above 95", [] { return SvcFile(lines({"SUCESS", "1", kName850, "96"}) + byteLines(96)); }, incorrect},
        LoadCase{"count below 0", [] { return SvcFile(lines({"SUCESS", "1", kName850, "-1"})); }, incorrect},
        LoadCase{"count not a number", [] { return SvcFile(lines({"SUCESS", "1", kName850, "5F"}) + byteLines(95)); }, incorrect},
        LoadCase{"too few byte lines", [] { return SvcFile(lines({"SUCESS", "1", kName850, "95"}) + byteLines(94)); }, incorrect},
        LoadCase{"byte line not hex", [] { return SvcFile(lines({"SUCESS", "1", kName850, "95"}) + byteLines(94) + "5G\r\n"); }, incorrect}),
    [](const testing::TestParamInfo<LoadCase>& info) {
        // Test names cannot hold spaces, so each space becomes '_'.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(EngineeringFiles, AnUnreadableFileEndsInTheErrorBox)
{
    FilesRig rig(850);
    const QString missing = rig.path("missing.svc");
    const QString pipe = rig.path("pipe.svc");  // opening it would wait for a writer
    // Mode 0600 gives only the owner read and write access; if mkfifo fails, the test stops before
    // any load.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {missing, pipe}) {
        rig.errors.texts.clear();
        loadToServo(rig, path);
        EXPECT_EQ(rig.log(), QStringList{HighWrite});
        EXPECT_EQ(rig.errors.texts, QStringList{"Cannot open file " + path});
        EXPECT_TRUE(rig.requests().empty());
    }
}

TEST(EngineeringFiles, AnyFileContentEndsInAClearMessageAndChangesNothing)
{
    // A fixed seed makes every run try the same junk bytes.
    std::mt19937 random(1234);
    // Any length but the 95 bytes of a parameter file, which Open takes by design.
    for (qsizetype length : {1, 15, 16, 22, 94, 96, 511, 512, 513, 1024, 1025, 3000}) {
        QByteArray junk(length, '\0');
        for (char& ch : junk) ch = char(random());
        FilesRig rig(850);
        rig.workingBlock.fill(0xEE);
        const WorkingBlock editorBefore = rig.editorFingerprint();
        const Bytes servoBefore = rig.servoBytes(0, 95);
        const QString path = rig.writeFile("junk.bin", junk);

        loadToServo(rig, path);
        // A plain Open of the same junk follows, and it is expected to end in the config-file
        // message.
        rig.keyboard.shift = false;
        rig.dialogs.answers = {path};
        rig.files.openFile();

        // Lengths above 1024, here 1025 and 3000, are refused outright; shorter ones fail as not
        // an engineering file.
        const QStringList svcLines = length > 1024 ? refused : notSvc;
        EXPECT_EQ(rig.log(), QStringList{HighWrite} + svcLines + QStringList{"Incorrect config file,please check it."})
            << length;
        EXPECT_EQ(rig.workingBlock, filled(0xEE));
        EXPECT_EQ(rig.editorFingerprint(), editorBefore) << length;
        EXPECT_EQ(rig.servoBytes(0, 95), servoBefore) << length;
    }
}

TEST(HighLevelKeySettings, OverrideWhenExactly32HexDigits)
{
    QTemporaryDir dir;
    // Each call clears and rewrites the same settings file, so only the values given to it are
    // set.
    const auto keyFrom = [&](const QVariant& key, const QVariant& iv) {
        QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
        settings.clear();
        if (key.isValid()) settings.setValue("engineering/key", key);
        if (iv.isValid()) settings.setValue("engineering/iv", iv);
        return HighLevelKeyFromSettings(settings);
    };
    const HighLevelKey defaults = kDefaultHighLevelKey;
    const std::array<std::uint8_t, 16> counting{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    const QString countingHex = "00112233445566778899aabbccddeeff";

    EXPECT_EQ(keyFrom({}, {}).key, defaults.key);
    EXPECT_EQ(keyFrom({}, {}).iv, defaults.iv);
    EXPECT_EQ(keyFrom(countingHex, {}).key, counting);
    EXPECT_EQ(keyFrom(countingHex, {}).iv, defaults.iv);
    EXPECT_EQ(keyFrom({}, countingHex.toUpper()).iv, counting);
    // 31 digits, 33 digits, a non-hex first digit and an empty string all fall back to the default
    // key.
    for (const QString& bad : {countingHex.left(31), countingHex + "0", "x" + countingHex.mid(1), QString("")})
        EXPECT_EQ(keyFrom(bad, bad).key, defaults.key) << bad.toStdString();
}

TEST(HighLevelKeySettings, FilesNeedTheKeyTheyWereMadeWith)
{
    HighLevelKey key = kDefaultHighLevelKey;
    // One flipped bit makes this key differ from the default.
    key.key[3] ^= 0x80;
    FilesRig maker(850, key);
    dumpServo(maker, "e.svc");

    FilesRig other(850);
    loadToServo(other, other.writeFile("e.svc", maker.readFile("e.svc")));
    // A file made with another key reads as not an engineering file (E701), while a rig with the
    // same key loads it.
    EXPECT_EQ(other.log(), (QStringList{HighWrite, E701, E506}));

    FilesRig same(850, key);
    loadToServo(same, same.writeFile("e.svc", maker.readFile("e.svc")));
    EXPECT_EQ(same.log(), (QStringList{HighWrite, WriteOk}));
}

}  // namespace
