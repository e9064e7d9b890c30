/*
 * Drives the firmware update command end to end against the simulated adapter, servo and boot
 * loader held by UpdateRig. The tests check the log lines, the command bytes sent, whether the
 * boot loader is left and whether the poll timer runs afterwards. Each test writes a firmware file
 * through rig.firmwareFile and runs the update with it. Faults are set up beforehand: injected
 * adapter faults, chosen boot loader replies, throwing wrappers around the adapter device, or
 * callbacks that run while a dialog is open. A run goes through the boot entry, the key exchange,
 * the file checks, an optional model question, the erase and the writes, and the tables pin which
 * of these steps each failure reaches. The fixture points the temporary folder at a fresh
 * directory, so every test can check that no plain firmware text is left there.
 */
#include "UpdateRig.h"

#include "files/DialogFilters.h"
#include "firmware/BootPayload.h"
#include "firmware/FirmwareLoader.h"
#include "firmware/FirmwareMessages.h"
#include "link/ForwardingHidDevice.h"
#include "link/NextSteps.h"
#include "link/ServoText.h"
#include "sim/SimulatedServo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Line 0 header, an erase line, one data record and the end record.
const std::string kFile850 = "@0850SV850HV\r\n$0000\r\n:0100000041BE\r\n:00000001FF\r\n";

// The servo's model cannot be determined: no kind and no name known (with an adapter without "1.2",
// so that no Read runs first).
void undetermined(UpdateRig& rig)
{
    rig.session.state.ServoKind = kKindNone;
    rig.session.state.ServoNameText.clear();
}

// Whatever a run does, the plain firmware text never stays in the temporary folder.
class FirmwareUpdateTest : public testing::Test {
protected:
    // The temporary folder is $TMPDIR on Linux and %TMP% on Windows.
    void SetUp() override
    {
        // If the directory cannot be made the test stops here with previousTmp_ empty, so TearDown
        // restores nothing.
        ASSERT_TRUE(tempRoot_.isValid());
        for (const char* name : kTmpVariables) {
            // Old values are saved in the order of kTmpVariables, so TearDown can restore each one
            // by the same index.
            previousTmp_.push_back(qgetenv(name));
            qputenv(name, tempRoot_.path().toLocal8Bit());
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < previousTmp_.size(); ++i) qputenv(kTmpVariables[i], previousTmp_[i]);
    }

    void expectNoPlainTextLeft(const UpdateRig& rig) const
    {
        // The folder must hold exactly one entry, named like the file rig.files points to; any
        // plain text left behind would be a second entry.
        EXPECT_EQ(QDir(tempRoot_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{QFileInfo(rig.files.path()).fileName()});
    }

    static constexpr const char* kTmpVariables[] = {"TMPDIR", "TMP"};
    QTemporaryDir tempRoot_;
    std::vector<QByteArray> previousTmp_;
};

// The held adapter, whose n-th read (counted from its installation) throws once.
class ThrowingRead final : public ForwardingHidDevice {
public:
    ThrowingRead(std::unique_ptr<HidDevice> inner, std::size_t n) : ForwardingHidDevice(std::move(inner)), n_(n) {}
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override
    {
        // reads_ starts at 0 and only grows, so it equals n_ at one read only. That read, the n-th
        // counted from 1, throws std::bad_alloc before the inner device is read; every other read
        // passes through.
        if (++reads_ == n_) throw std::bad_alloc();
        return ForwardingHidDevice::ReadFile(report, timeout);
    }

private:
    std::size_t n_;
    std::size_t reads_ = 0;
};

void throwOnRead(UpdateRig& rig, std::size_t n)
{
    // The wrapper takes over the current device, so only reads made after this call are counted.
    rig.session.channel.AdapterDevice = std::make_unique<ThrowingRead>(std::move(rig.session.channel.AdapterDevice), n);
}

// The line logged when a std::bad_alloc escapes from inside the run.
const QString kOutOfMemory = QStringLiteral("Error Update-03 The update stopped: not enough memory.");

// Stands for the line that names the file being flashed.
const QString kNoProgram = QStringLiteral("<no program until flashed again>");

// One row of the failure table. arrange runs before the dialog answer is set, log is the whole
// expected log, leaveSent says whether cmdBootLeave went out, and pollResumed says whether the
// poll timer runs afterwards.
struct FailureCase {
    const char* name;
    std::function<void(UpdateRig&)> arrange;
    std::optional<std::string> file;  // none: the open dialog is cancelled
    QStringList log;
    bool leaveSent;
    bool pollResumed;
    // On an adapter reporting "1.2" with no kind known, a mode frame and a Read come before the
    // update; the "Servo Adapter 1.0" rows skip them.
    std::string product = "Servo Adapter 1.2";
};

// Lets gtest print a row by its name rather than as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateFailures : public FirmwareUpdateTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateFailures, LogTheOutcomeLeaveTheBootLoaderAndResumeThePollAsTabled)
{
    const FailureCase& c = GetParam();
    UpdateRig rig(kKind850, c.product);
    // The arrangement runs before the dialog answer is set, so it can still change the kind, the
    // faults or the callbacks the run will meet.
    c.arrange(rig);
    rig.dlgOpen1.answer = c.file ? std::optional(rig.firmwareFile(*c.file)) : std::nullopt;
    rig.upf.update();

    QStringList expected = c.log;
    // The no-program line names the file path, which exists only once firmwareFile has written the
    // file. So the kNoProgram entries are turned into fwmsg::noProgram for that path here; with a
    // cancelled dialog there is no answer and the table is compared as written.
    if (rig.dlgOpen1.answer) expected.replaceInStrings(kNoProgram, fwmsg::noProgram(*rig.dlgOpen1.answer));
    EXPECT_EQ(rig.log(), expected);
    // Every row checks the whole log, leaveSent and pollResumed, so a step reached or skipped
    // against the table fails the row.
    EXPECT_EQ(rig.sent(cmdBootLeave), c.leaveSent);
    EXPECT_EQ(rig.poll.tmr1.isActive(), c.pollResumed);
    EXPECT_FALSE(rig.sent(cmdAdapterWrite));  // the mode frames belong to an undetermined kind only
    // The boot loader may stay entered only while the adapter is not ready, as after an unplug,
    // when no leave frame can be sent.
    EXPECT_FALSE(rig.adapter->bootLoader().inBootLoader() && rig.session.state.AdapterReady);
    expectNoPlainTextLeft(rig);
}

// Rows whose failure comes from the file alone arrange nothing.
const auto kNothing = [](UpdateRig&) {};
// The version line logged whenever the simulated boot loader answers the entry with its usual
// version.
const QString kV110 = QStringLiteral("Boot Version:V110");

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateFailures,
    testing::Values(
        FailureCase{"NotReady", [](UpdateRig& r) { r.session.state.AdapterReady = false; }, kFile850,
                    {fwmsg::kNotReady}, false, false},
        FailureCase{"PollBusy", [](UpdateRig& r) { r.session.state.PollBusy = true; }, kFile850,
                    {fwmsg::kNotReady}, false, false},
        FailureCase{"EntryReplyMissing", [](UpdateRig& r) { r.adapter->injectFault(Fault::NoReply, 1); }, kFile850,
                    {fwmsg::kBootVersionError}, true, true},
        FailureCase{"EntryReplyNotV", [](UpdateRig& r) { r.adapter->bootLoader().setVersion({'X', '1', '1', '0'}); },
                    kFile850, {fwmsg::kBootVersionError}, true, true},
        FailureCase{"BootLoaderTooOld", [](UpdateRig& r) { r.adapter->bootLoader().setVersion({'V', '0', '7', '2'}); },
                    kFile850, {"Boot Version:V072", fwmsg::kBootVersionTooOld}, true, true},
        // Nothing was sent but the entry: the servo goes back to its program and the poll on.
        FailureCase{"DialogCancelled", kNothing, std::nullopt, {kV110, fwmsg::kCancelled}, true, true},
        FailureCase{"KeyExchangeReplyMissing", [](UpdateRig& r) { r.adapter->injectFault(Fault::NoReply, 2); },
                    kFile850, {kV110, fwmsg::kKeyExchangeFailed}, true, true},
        // Code and name are wrong as well: the tests run in their order and the first failure decides.
        FailureCase{"NoHeaderMarker", kNothing, "#0855SV855\r\n$0000\r\n:00000001FF\r\n", {kV110}, true, true},
        FailureCase{"ModelCodeDiffers", kNothing, "@0855SV855\r\n$0000\r\n:00000001FF\r\n",
                    {kV110, fwmsg::kWrongModelCode}, true, true},
        FailureCase{"ModelNameDiffers", kNothing, "@0850SV855\r\n$0000\r\n:00000001FF\r\n",
                    {kV110, fwmsg::kWrongModelName}, true, true},
        FailureCase{"UserAnswersNo",
                    [](UpdateRig& r) {
                        // With no kind and no name, on an adapter without "1.2", the model
                        // question is asked; answering no ends the run before the erase.
                        undetermined(r);
                        r.form2.answer = false;
                    },
                    kFile850, {kV110, fwmsg::kUserDeclined}, true, true, "Servo Adapter 1.0"},
        FailureCase{"EraseRefused", [](UpdateRig& r) { r.adapter->bootLoader().answerDataFrame(1, 0xE0); }, kFile850,
                    {kV110, "0%", fwmsg::kEraseError, fwmsg::kAborted, kNoProgram}, true, false},
        FailureCase{"EraseReplyUnreadable", [](UpdateRig& r) { r.adapter->injectFault(Fault::NoReply, 3); }, kFile850,
                    {kV110, "0%", fwmsg::kEraseError, fwmsg::kAborted, kNoProgram}, true, false},
        FailureCase{"WriteAnsweredWrongly", [](UpdateRig& r) { r.adapter->bootLoader().answerDataFrame(2, 0x3F); },
                    kFile850, {kV110, "25%", fwmsg::kWriteError, "-->0x3f at 2 line", fwmsg::kAborted, kNoProgram},
                    true, false},
        // A write into a page the file did not erase: the erase had begun.
        FailureCase{"WriteOutsideTheErasedPage", kNothing,
                    "@0850SV850HV\r\n$0000\r\n:0101000041BD\r\n:00000001FF\r\n",
                    {kV110, "25%", fwmsg::kWriteError, "-->0x42 at 2 line", fwmsg::kAborted, kNoProgram}, true, false},
        FailureCase{"WriteBeforeAnyErase", kNothing, "@0850SV850HV\r\n:0100000041BE\r\n:00000001FF\r\n",
                    {kV110, "0%", fwmsg::kWriteError, "-->0x41 at 1 line", fwmsg::kAborted, fwmsg::kProgramKept}, true,
                    false},
        // No exception leaves the command with the servo in its boot loader.
        FailureCase{"ThrowWhileDecrypting",
                    [](UpdateRig& r) { r.keyByte = []() -> std::uint8_t { throw std::bad_alloc(); }; }, kFile850,
                    {kV110, kOutOfMemory}, true, true},
        FailureCase{"ThrowInTheConfirmation",
                    [](UpdateRig& r) {
                        // The confirmation throws after the key exchange but before the erase, so
                        // the run still leaves the boot loader and resumes the poll, logging the
                        // exception's text.
                        undetermined(r);
                        r.form2.whileOpen = [] { throw std::runtime_error("the dialog failed"); };
                    },
                    kFile850, {kV110, "Error Update-03 The update stopped: the dialog failed."}, true, true,
                    "Servo Adapter 1.0"},
        FailureCase{"ThrowDuringTheTransfer", [](UpdateRig& r) { throwOnRead(r, 4); }, kFile850,
                    {kV110, "25%", kOutOfMemory, fwmsg::kAborted, kNoProgram}, true, false},
        FailureCase{"UnplugWhileFileDialogOpen",
                    [](UpdateRig& r) { r.dlgOpen1.whileOpen = [&r] { r.jv1.unplug(); }; }, kFile850,
                    {kV110, "Adapter remove!", fwmsg::kKeyExchangeFailed}, false, true},
        FailureCase{"UnplugWhileConfirmationOpen",
                    [](UpdateRig& r) {
                        // The unplug happens while the model question is open, after the key
                        // exchange. The erase then fails, the log says the program is kept, and
                        // the poll timer is not running afterwards.
                        undetermined(r);
                        r.form2.whileOpen = [&r] { r.jv1.unplug(); };
                    },
                    kFile850,
                    {kV110, "Adapter remove!", "0%", fwmsg::kEraseError, fwmsg::kAborted, fwmsg::kProgramKept}, false,
                    false,
                    "Servo Adapter 1.0"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A row of plain firmware text with one defect, and the single line it must log after the version
// line.
struct DamagedFile {
    const char* name;
    std::string plainText;
    QString line;
};

void PrintTo(const DamagedFile& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFiles : public FirmwareUpdateTest, public testing::WithParamInterface<DamagedFile> {};

// A damaged file never reaches the key exchange, let alone the erase: one line names the damage,
// the boot loader is left and the poll resumes.
TEST_P(DamagedFiles, AreRefusedBeforeTheKeyExchange)
{
    UpdateRig rig(kKind850);
    rig.update(rig.firmwareFile(GetParam().plainText));

    EXPECT_EQ(rig.log(), (QStringList{kV110, GetParam().line}));
    EXPECT_EQ(rig.commands(), (std::vector<std::uint8_t>{cmdBootEnter, cmdBootLeave}));
    EXPECT_TRUE(rig.poll.tmr1.isActive());
    EXPECT_FALSE(rig.adapter->bootLoader().inBootLoader());
    expectNoPlainTextLeft(rig);
}

const std::string kHeader = "@0850SV850HV\r\n";
const std::string kEnd = ":00000001FF\r\n";

QString damagedAt(int line, const char* why)
{
    return QStringLiteral("Error Update-03 Firmware file damaged at %1 line: %2.").arg(line).arg(why);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFiles,
    testing::Values(
        DamagedFile{"WrongChecksum", kHeader + "$0000\r\n:0100000041BF\r\n" + kEnd,
                    damagedAt(2, "the record's checksum is wrong")},
        DamagedFile{"RecordTypeChanged", kHeader + "$0000\r\n:0100000141BE\r\n" + kEnd,
                    damagedAt(2, "the record's checksum is wrong")},
        DamagedFile{"ColonGarbled", kHeader + "$0000\r\n;0100000041BE\r\n" + kEnd,
                    damagedAt(2, "not an erase line, an Intel HEX record or an empty line")},
        DamagedFile{"DollarGarbled", kHeader + "%0000\r\n:0100000041BE\r\n" + kEnd,
                    damagedAt(1, "not an erase line, an Intel HEX record or an empty line")},
        DamagedFile{"LengthFieldChanged", kHeader + "$0000\r\n:0200000041BD\r\n" + kEnd,
                    damagedAt(2, "the record's length does not match its bytes")},
        DamagedFile{"UnknownType", kHeader + "$0000\r\n:0100000641B8\r\n" + kEnd,
                    damagedAt(2, "a record of unknown type")},
        DamagedFile{"HexFieldDoesNotConvert", kHeader + "$0000\r\n:0100000041XY\r\n" + kEnd,
                    damagedAt(2, "a hex field does not convert")},
        DamagedFile{"HeaderCodeDoesNotConvert", "@08G0SV850HV\r\n" + kEnd, damagedAt(0, "a hex field does not convert")},
        DamagedFile{"RecordTooLong", kHeader + ":12000000" + std::string(36, '0') + "EE\r\n" + kEnd,
                    damagedAt(1, "a data record of more than 17 bytes")},
        DamagedFile{"NoEndRecord", kHeader + "$0000\r\n:0100000041BE\r\n",
                    damagedAt(2, "the file ends here without the end-of-file record")},
        DamagedFile{"EndRecordCutShort", kHeader + "$0000\r\n:0100000041BE\r\n:00000",
                    damagedAt(3, "the record's length does not match its bytes")},
        DamagedFile{"LineAfterTheEndRecord", kHeader + "$0000\r\n" + kEnd + ":0100000041BE\r\n",
                    damagedAt(3, "a line after the end-of-file record")},
        DamagedFile{"FileWithoutLines", "",
                    QStringLiteral("Error Update-03 Not a firmware file, or encrypted under another key.")}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

// The size bound is checked before anything is decrypted: a file one byte above it is refused
// unread, one at it is taken (the stored length ends the plain text before the padding).
TEST_F(FirmwareUpdateTest, AFileAboveTheSizeBoundIsRefusedUnread)
{
    UpdateRig rig(kKind850);
    const QString path = rig.firmwareFile(kFile850);
    // QFile::resize pads the file to one byte over the bound.
    ASSERT_TRUE(QFile::resize(path, kMaxFirmwareFileSize + 1));
    rig.update(path);
    EXPECT_EQ(rig.log(), (QStringList{kV110, "Error Update-03 The firmware file is larger than 2 MiB: no servo "
                                             "firmware is."}));
    EXPECT_EQ(rig.commands(), (std::vector<std::uint8_t>{cmdBootEnter, cmdBootLeave}));
    EXPECT_TRUE(rig.poll.tmr1.isActive());
    expectNoPlainTextLeft(rig);

    ASSERT_TRUE(QFile::resize(path, kMaxFirmwareFileSize));
    // clearRecords empties the recorded log and commands, so the second run is checked on its own.
    rig.clearRecords();
    rig.update(path);
    EXPECT_EQ(rig.log().last(), fwmsg::kSuccess);
}

// Before the boot loader is entered, an exception ends the run with the poll resumed.
TEST_F(FirmwareUpdateTest, AnExceptionBeforeTheBootLoaderResumesThePoll)
{
    UpdateRig rig(kKind760);  // unknown to the poll: the mode frame and Read come first
    // The first read after installation is the reply to the mode frame, so the throw comes before
    // Read is sent and before any boot entry.
    throwOnRead(rig, 1);
    rig.update(rig.firmwareFile(kFile850));
    EXPECT_EQ(rig.log(), QStringList{kOutOfMemory});
    EXPECT_EQ(rig.commands(), std::vector<std::uint8_t>{cmdAdapterWrite});
    EXPECT_TRUE(rig.poll.tmr1.isActive());
}

TEST_F(FirmwareUpdateTest, SuccessFlashesTheFileAndForgetsTheServo)
{
    UpdateRig rig(kKind850);
    rig.session.state.PollPhase = 0;
    rig.update(rig.firmwareFile(kFile850));

    EXPECT_EQ(rig.log(), (QStringList{kV110, "75%", fwmsg::kSuccess}));
    EXPECT_EQ(rig.dlgOpen1.shownFilters, kOpenDialogFilters);
    EXPECT_EQ(rig.dlgOpen1.shownIndex, 2);
    // The end record sends no frame: the two data frames are the erase and the single write.
    EXPECT_EQ(rig.commands(), (std::vector<std::uint8_t>{cmdBootEnter, cmdBootKeyExchange, cmdBootData, cmdBootData,
                                                         cmdBootLeave}));
    // The pause after the boot entry is taken once, with no further pauses.
    EXPECT_EQ(rig.sleeper.pauses, (std::vector<CountingSleeper::Pause>{{kBootEntryPause, 1}}));
    EXPECT_EQ(rig.adapter->bootLoader().image(), (SimulatedBootLoader::FlashImage{{0x0000, 0x41}}));
    EXPECT_FALSE(rig.adapter->bootLoader().inBootLoader());
    EXPECT_TRUE(rig.form2.asked.isEmpty());

    const LinkState& state = rig.session.state;
    // The kind is reset while the name text stays, so the next poll treats the servo as newly
    // attached, as checked below.
    EXPECT_EQ(state.ServoKind, kKindNone);
    EXPECT_FALSE(state.ServoPresent || state.ServoWasPresent || state.PollBusy);
    EXPECT_EQ(state.ServoNameText, "SV 850HV");
    EXPECT_TRUE(rig.poll.tmr1.isActive());
    expectNoPlainTextLeft(rig);

    // The next poll finds the servo as newly attached.
    rig.poll.tmr1Timer();
    EXPECT_EQ(rig.log().last(), QStringLiteral("Servo plug-in!"));
}

TEST_F(FirmwareUpdateTest, EachProgressLineReplacesThePreviousAndIsRepaintedAtOnce)
{
    UpdateRig rig(kKind850);
    QStringList events;
    // All three signals go into one list, so their order can be checked together.
    QObject::connect(&rig.session.cxm1, &MessageLog::appended, [&](const QString& line) { events << line; });
    QObject::connect(&rig.session.cxm1, &MessageLog::lastLineDeleted, [&] { events << "<delete>"; });
    QObject::connect(&rig.session.cxm1, &MessageLog::repaintRequested, [&] { events << "<repaint>"; });
    rig.update(rig.firmwareFile(kFile850));

    // Each percent line first deletes the line before it, the first one deleting kUpdating, and is
    // then followed by a repaint. kSuccess comes after 75% with no delete, so the last progress
    // line stays in the log.
    EXPECT_EQ(events, (QStringList{kV110, fwmsg::kUpdating, "<repaint>",   //
                                   "<delete>", "0%", "<repaint>", "<delete>", "25%", "<repaint>",
                                   "<delete>", "50%", "<repaint>", "<delete>", "75%", "<repaint>", fwmsg::kSuccess}));
}

TEST_F(FirmwareUpdateTest, EraseAndWritePayloadsAreMaskedOverTagAndPayloadAndKeepStaleTailBytes)
{
    UpdateRig rig(kKind850);
    // Filling TxReport with 0xA0 ^ i marks every byte, so bytes a frame does not write can be told
    // apart from written ones.
    for (std::size_t i = 0; i < kReportSize; ++i) rig.session.channel.TxReport[i] = static_cast<std::uint8_t>(0xA0 ^ i);
    const AdapterReport before = rig.session.channel.TxReport;
    rig.update(rig.firmwareFile(kFile850));

    const auto& exchanges = rig.adapter->exchanges();
    ASSERT_EQ(exchanges.size(), 5u);
    const AdapterReport& entry = exchanges[0].request;
    EXPECT_EQ(std::vector<std::uint8_t>(entry.begin(), entry.begin() + 7),
              (std::vector<std::uint8_t>{0x04, cmdBootEnter, 4, kBootEntryValue[0], kBootEntryValue[1],
                                         kBootEntryValue[2], kBootEntryValue[3]}));
    // Bytes past the entry value keep the earlier contents of TxReport.
    EXPECT_TRUE(std::equal(entry.begin() + 7, entry.end(), before.begin() + 7));

    BootPayload challenge, reply;
    // The key exchange sends a 22-byte challenge from request byte 3 and gets a 22-byte reply from
    // reply byte 5; MakeBootMask derives the mask from both.
    std::copy_n(exchanges[1].request.begin() + 3, 22, challenge.begin());
    std::copy_n(exchanges[1].reply->begin() + 5, 22, reply.begin());
    EXPECT_EQ(exchanges[1].request[2], 22);
    EXPECT_TRUE(std::equal(exchanges[1].request.begin() + 25, exchanges[1].request.end(), before.begin() + 25));
    const BootPayload mask = MakeBootMask(challenge, reply);

    // Undoes the mask on the 22 payload bytes of exchange n; the erase and the write are exchanges
    // 2 and 3.
    const auto unmasked = [&](std::size_t n) {
        BootPayload payload;
        std::copy_n(exchanges[n].request.begin() + 3, 22, payload.begin());
        ApplyBootMask(payload, mask);
        return payload;
    };
    const BootPayload erase = unmasked(2), write = unmasked(3);
    EXPECT_EQ(std::vector<std::uint8_t>(erase.begin(), erase.begin() + 3),
              (std::vector<std::uint8_t>{kBootEraseTag, 0x00, 0x00}));
    // The write payload holds the tag, then the record's length 0x01, address 00 00, type 00 and
    // data byte 0x41.
    EXPECT_EQ(std::vector<std::uint8_t>(write.begin(), write.begin() + 6),
              (std::vector<std::uint8_t>{kBootWriteTag, 0x01, 0x00, 0x00, 0x00, 0x41}));
    // No unmasked payload byte may be 255.
    for (const BootPayload* p : {&erase, &write})
        EXPECT_TRUE(std::all_of(p->begin(), p->end(), [](std::uint8_t b) { return b < 255; }));

    const AdapterReport& leave = exchanges[4].request;
    // The leave frame carries length 22, but only the three exit value bytes after it are checked.
    EXPECT_EQ(std::vector<std::uint8_t>(leave.begin(), leave.begin() + 6),
              (std::vector<std::uint8_t>{0x04, cmdBootLeave, 22, kBootExitValue[0], kBootExitValue[1],
                                         kBootExitValue[2]}));
}

TEST_F(FirmwareUpdateTest, AWriteRefusedAtLine12NamesTheReplyAndTheLine)
{
    UpdateRig rig(kKind850);
    std::string file = "@0850SV850HV\r\n$0000\r\n";
    for (int k = 0; k < 12; ++k) file += ":0100000041BE\r\n";
    file += ":00000001FF\r\n";
    rig.adapter->bootLoader().answerDataFrame(12, 0x3F);  // the erase, then the 11th record, line 12
    rig.update(rig.firmwareFile(file));

    const QStringList log = rig.log();
    ASSERT_GE(log.size(), 4);
    // Only the last four lines are compared: the write error, the reply byte with its line, the
    // abort and the no-program line for the chosen file.
    EXPECT_EQ(log.mid(log.size() - 4), (QStringList{fwmsg::kWriteError, QStringLiteral("-->0x3f at 12 line"),
                                                    fwmsg::kAborted, fwmsg::noProgram(*rig.dlgOpen1.answer)}));
}

TEST_F(FirmwareUpdateTest, AnUndeterminedModelIsConfirmedWithTheFilesModelName)
{
    UpdateRig rig(kKind850, "Servo Adapter 1.0");
    undetermined(rig);
    rig.update(rig.firmwareFile("@0850\r\n$0000\r\n:0100000041BE\r\n:00000001FF\r\n"));  // a header of 5 characters

    // With no name in the header the question is asked with an empty name, and the rig's answer
    // lets the update finish.
    EXPECT_EQ(rig.form2.asked, QStringList{QString()});
    EXPECT_EQ(rig.log().last(), fwmsg::kSuccess);
}

// The step after a refusal names what the file is for next to the servo attached.
TEST_F(FirmwareUpdateTest, AFileForAnotherServoSaysWhichServoItIsFor)
{
    // The first header's code 0855 differs and is named as a model code; the second's name "SV
    // 855" differs and is named without its space.
    for (const auto& [header, fileIsFor] : {std::pair{"@0855SV850HV\r\n$0000\r\n:00000001FF\r\n", "model code 0855"},
                                            std::pair{"@0850SV 855\r\n$0000\r\n:00000001FF\r\n", "SV855"}}) {
        UpdateRig rig(kKind850);
        // NextSteps, built on the log and the state, adds the line after the refusal that the test
        // checks.
        NextSteps steps(rig.session.cxm1, rig.session.state);
        rig.update(rig.firmwareFile(header));
        // ServoText gives the attached servo's name in the form the expected line uses.
        const QString servo = ServoText(rig.session.state.ServoNameText);
        ASSERT_FALSE(servo.isEmpty());
        EXPECT_EQ(rig.log().last(),
                  QStringLiteral("This firmware is for %1, not for %2: pick the file made for %2.").arg(fileIsFor, servo))
            << header;
    }
}

// Kind 760's name is not read: its model is not told by name, and the update asks, naming the
// file's model, even when the name of a servo attached before is still known. The model code is
// still tested.
TEST_F(FirmwareUpdateTest, AKind760ServoIsAskedAboutThroughTheModelQuestion)
{
    // The question names the file's SV760 whether the earlier name is blank or SV850HV.
    for (const char* before : {"", "SV850HV"}) {
        UpdateRig rig(kKind760);
        rig.session.state.ServoNameText = before;
        NextSteps steps(rig.session.cxm1, rig.session.state);
        rig.update(rig.firmwareFile("@0760SV760\r\n$0000\r\n:0100000041BE\r\n:00000001FF\r\n"));
        EXPECT_EQ(rig.form2.asked, QStringList{"SV760"}) << before;
        EXPECT_EQ(rig.log().last(), fwmsg::kSuccess) << before;
    }

    UpdateRig rig(kKind760);
    NextSteps steps(rig.session.cxm1, rig.session.state);
    // The file's code 0850 differs from kind 760, so the code check refuses it before any
    // question; with no name known, the step says "the servo on the adapter".
    rig.update(rig.firmwareFile("@0850SV850HV\r\n$0000\r\n:00000001FF\r\n"));
    EXPECT_TRUE(rig.form2.asked.isEmpty());
    EXPECT_EQ(rig.log().mid(rig.log().size() - 2),
              (QStringList{fwmsg::kWrongModelCode, "This firmware is for model code 0850, not for the servo on the "
                                                   "adapter: pick the file made for the servo on the adapter."}));
}

// A file named before the run (servo-cli flash) is checked whole first: a damaged one is refused
// before anything reaches the adapter, the servo's boot loader least of all.
TEST_F(FirmwareUpdateTest, ANamedDamagedFileIsRefusedBeforeTheServoIsTouched)
{
    for (const std::int32_t kind : {kKind850, kKind760}) {  // 760: a Read and the mode frame would come first
        UpdateRig rig(kind);
        const QString path = rig.firmwareFile("@0850SV850HV\r\n$0000\r\n:0100000041BF\r\n:00000001FF\r\n");
        // With the file named up front, FileRefused comes back before any command is sent or the
        // boot loader is entered.
        EXPECT_EQ(rig.upf.update(FirmwareChoice{path}), UpdateOutcome::FileRefused);
        EXPECT_EQ(rig.log(), QStringList{"Error Update-03 Firmware file damaged at 2 line: the record's checksum is wrong."});
        EXPECT_TRUE(rig.commands().empty()) << kind;
        EXPECT_EQ(rig.adapter->bootLoader().entries(), 0u);
        EXPECT_TRUE(rig.poll.tmr1.isActive());
        expectNoPlainTextLeft(rig);
    }
}

// The adapter unplugged after the erase: the servo is left without a program, the log says so and
// how to flash it again; it is not found until then, and the same file then recovers it through
// the model question.
TEST_F(FirmwareUpdateTest, AnUpdateCutShortAfterTheEraseSaysTheServoHasNoProgramUntilFlashedAgain)
{
    UpdateRig rig(kKind850);
    const QString path =
        rig.firmwareFile("@0850SV850HV\r\n$0000\r\n:0100000041BE\r\n:0100010042BC\r\n:00000001FF\r\n");
    int dataFrames = 0;
    rig.adapter->setHandler(cmdBootData, [&rig, &dataFrames](const AdapterReport& request) {
        if (++dataFrames == 2) rig.adapter->injectFault(Fault::Unplug);  // the frame after the first write
        return rig.adapter->bootLoader().handle(request);
    });
    rig.update(path);
    QCoreApplication::processEvents();  // the unplug notification

    EXPECT_EQ(rig.log().mid(rig.log().size() - 5),
              (QStringList{fwmsg::kWriteError, "-->0x00 at 3 line", fwmsg::kAborted, fwmsg::noProgram(path),
                           "Adapter remove!"}));
    // The no-program line gives the command to flash the same file again, with the path in native
    // separators.
    EXPECT_TRUE(fwmsg::noProgram(path).contains("servo-cli flash " + QDir::toNativeSeparators(path)));
    EXPECT_TRUE(rig.adapter->bootLoader().programMissing());

    rig.jv1.plugIn();
    // Four polls after plugging in still find no servo, and no read-only kind is recorded.
    for (int i = 0; i < 4; ++i) rig.poll.tmr1Timer();
    EXPECT_FALSE(rig.session.state.ServoPresent);
    EXPECT_EQ(rig.session.state.ReadOnlyKind, kKindNone);
    // The window's Read finds no servo, and its next step names this case.
    rig.servoCommands.setNextSteps(true);
    rig.servoCommands.readParameters();
    EXPECT_TRUE(rig.log().last().contains("A servo whose firmware update was cut short answers nothing until it is "
                                          "flashed again with the same file (UPF)."))
        << rig.log().last().toStdString();

    rig.clearRecords();
    rig.update(path);  // the Read before it finds no servo, so no name: the model question

    // The question names the file's SV850HV; after success the program is back and the next poll
    // finds the servo.
    EXPECT_EQ(rig.form2.asked, QStringList{"SV850HV"});
    EXPECT_EQ(rig.log().last(), fwmsg::kSuccess);
    EXPECT_FALSE(rig.adapter->bootLoader().programMissing());
    rig.poll.tmr1Timer();
    EXPECT_TRUE(rig.session.state.ServoPresent);
}

TEST_F(FirmwareUpdateTest, ModelNameMatchesWithoutSpacesAndLetterCase)
{
    UpdateRig rig(kKind850);
    // "sv 850hv" matches the servo's name once spaces and letter case are set aside.
    rig.update(rig.firmwareFile("@0850sv 850hv\r\n$0000\r\n:00000001FF\r\n"));
    EXPECT_EQ(rig.log().last(), fwmsg::kSuccess);
}

TEST_F(FirmwareUpdateTest, ModelNameMatchesTheServosEightBitName)
{
    for (const auto& [header, outcome] : {std::pair{"@0850\xE9""clair\r\n$0000\r\n:00000001FF\r\n", fwmsg::kSuccess},
                                          std::pair{"@0850\xC3\x89""CLAIR\r\n$0000\r\n:00000001FF\r\n", fwmsg::kWrongModelName}}) {
        UpdateRig rig(kKind850);
        // Polling once with no servo and then setting kind 850 makes the next poll read the poked
        // name anew.
        rig.adapter->setServo(kKindNone);
        rig.poll.tmr1Timer();
        rig.adapter->setServo(kKind850);
        const std::vector<std::uint8_t> name{0xC9, 'C', 'L', 'A', 'I', 'R', 0, 0};  // "ÉCLAIR" in 8-bit characters
        ASSERT_TRUE(rig.adapter->servo()->poke(64, name));
        rig.poll.tmr1Timer();
        ASSERT_EQ(rig.session.state.ServoNameText, "\xC9""CLAIR");

        // The header's name is compared as 8-bit characters: the single byte 0xE9 matches 0xC9
        // with letter case aside, while the two UTF-8 bytes for É do not.
        rig.update(rig.firmwareFile(header));
        EXPECT_EQ(rig.log().last(), outcome) << header;
    }
}

TEST_F(FirmwareUpdateTest, AdapterOf12WithNoKindKnownReadsFirstAndSwitchesModeAroundTheUpdate)
{
    UpdateRig rig(kKind760);  // unknown to the poll; Read finds it
    ASSERT_EQ(rig.session.state.ServoKind, kKindNone);
    rig.update(rig.firmwareFile("@0760\r\n$0000\r\n:0100000041BE\r\n:00000001FF\r\n"));

    EXPECT_EQ(rig.log().last(), fwmsg::kSuccess);
    const auto& exchanges = rig.adapter->exchanges();
    ASSERT_GE(exchanges.size(), 4u);
    // The first exchange is the mode frame with 0x00 and the second is the Read; the mode frame
    // with 0x01 comes second to last, just before the leave frame.
    EXPECT_EQ(exchanges.front().request[1], cmdAdapterWrite);
    EXPECT_EQ(exchanges.front().request[2], 0x00);
    EXPECT_EQ(exchanges[1].request[1], cmdVersion);  // the Read command
    const auto& modeAfter = exchanges[exchanges.size() - 2].request;
    EXPECT_EQ(modeAfter[1], cmdAdapterWrite);
    EXPECT_EQ(modeAfter[2], 0x01);
    EXPECT_EQ(exchanges.back().request[1], cmdBootLeave);
}

TEST_F(FirmwareUpdateTest, ReadLinesStandBeforeTheBootVersionAndAFailedRunSendsNoSecondModeFrame)
{
    UpdateRig rig(kKindNone);
    rig.update(rig.firmwareFile(kFile850));

    // With no servo found, Read logs its error first and the boot entry then fails; since the run
    // failed, only one mode frame is sent.
    EXPECT_EQ(rig.log(), (QStringList{"Error 02:Please check connect of module!", fwmsg::kBootVersionError}));
    EXPECT_EQ(rig.commands(), (std::vector<std::uint8_t>{cmdAdapterWrite, cmdVersion, cmdBootEnter, cmdBootLeave}));
}

TEST_F(FirmwareUpdateTest, AnAdapterWithout12SendsNoModeFrameAndDoesNotRead)
{
    UpdateRig rig(kKind760, "Servo Adapter 1.0");
    rig.update(rig.firmwareFile(kFile850));
    // Without "1.2", the run starts straight at the boot entry.
    EXPECT_EQ(rig.commands().front(), cmdBootEnter);
    EXPECT_FALSE(rig.sent(cmdAdapterWrite) || rig.sent(cmdVersion));
}

// The held adapter, with the time-out of every read noted.
class ReadTimeouts final : public ForwardingHidDevice {
public:
    using ForwardingHidDevice::ForwardingHidDevice;
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override
    {
        // Each read's time-out is noted before the read is passed on.
        seen.push_back(timeout);
        return ForwardingHidDevice::ReadFile(report, timeout);
    }

    std::vector<std::chrono::milliseconds> seen;
};

// ReadBootReply takes only a valid reply and waits at most the boot time-out for it; neither call
// touches the adapter while it is not ready.
TEST_F(FirmwareUpdateTest, BootFramesNeedAReadyAdapterAndRepliesMustBeValid)
{
    UpdateRig rig(kKind850);
    // The device is wrapped so every read's time-out is recorded; reads stays valid because the
    // session owns the wrapper from then on.
    auto device = std::make_unique<ReadTimeouts>(std::move(rig.session.channel.AdapterDevice));
    const ReadTimeouts& reads = *device;
    rig.session.channel.AdapterDevice = std::move(device);
    BootLink link(rig.session);
    const auto enter = [&] { return link.WriteBootFrame(cmdBootEnter, kBootEntryValue.data(), kBootEntryValue.size()); };
    using Version = std::array<std::uint8_t, kBootVersionReplySize>;
    // Filling with 0xCC shows any write into the buffer by a failed read.
    const Version untouched{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};

    // Each fault hits the next exchange. The entry frame is still written, but its reply is
    // refused, carries an error byte or is missing, and in each case the buffer stays untouched.
    for (const Fault fault : {Fault::Refused, Fault::ErrorByte, Fault::NoReply}) {
        rig.adapter->injectFault(fault, 1);
        Version buffer = untouched;
        ASSERT_TRUE(enter());
        EXPECT_FALSE(link.ReadBootReply(buffer.data(), buffer.size())) << static_cast<int>(fault);
        EXPECT_EQ(buffer, untouched) << static_cast<int>(fault);
    }

    ASSERT_TRUE(enter());
    // While the adapter is not ready, neither call reaches the device: ReadBootReply fails without
    // reading, and WriteBootFrame adds no exchange.
    rig.session.state.AdapterReady = false;
    Version buffer = untouched;
    EXPECT_FALSE(link.ReadBootReply(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, untouched);
    const std::size_t received = rig.adapter->exchanges().size();
    EXPECT_FALSE(enter());
    EXPECT_EQ(rig.adapter->exchanges().size(), received);

    // The reply that was not read while the adapter was not ready is still there.
    rig.session.state.AdapterReady = true;
    ASSERT_TRUE(link.ReadBootReply(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, (Version{'V', '1', '1', '0', 0x08, 0x50}));
    // There are four reads in all, the three fault rounds and the last one, each with the boot
    // reply time-out; the calls made while not ready read nothing.
    EXPECT_EQ(reads.seen, std::vector<std::chrono::milliseconds>(4, kBootReplyTimeout));
}

}  // namespace

// The servo's parameters are backed up before the boot loader is entered; a backup that fails
// ends the run before it, with the poll resumed.
TEST_F(FirmwareUpdateTest, BacksUpTheParametersBeforeTheBootLoader)
{
    for (const bool fails : {false, true}) {
        UpdateRig rig(kKind850);
        // The backup is switched on and, in the second round, made to fail.
        rig.backup.active = true;
        rig.backup.fails = fails;
        // The parameters the servo holds now; the single kept backup must equal them whether or
        // not the backup then reports failure.
        const std::vector<std::uint8_t> present = rig.adapter->servo()->read(0, 95).value();
        rig.update(rig.firmwareFile(kFile850));
        ASSERT_EQ(rig.backup.kept.size(), 1u) << fails;
        EXPECT_EQ(rig.backup.kept.front(), present);
        const std::vector<std::uint8_t> sent = rig.commands();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent.at(0), 0xCD);  // the block read in two chunks
        EXPECT_EQ(sent.at(1), 0xCD);
        if (fails) {
            // A failed backup stops the run after the two block reads, before the boot entry, with
            // the poll resumed.
            EXPECT_EQ(sent.size(), 2u);
            EXPECT_TRUE(rig.poll.tmr1.isActive());
        } else {
            EXPECT_EQ(sent.at(2), cmdBootEnter);
            EXPECT_EQ(rig.log().last(), fwmsg::kSuccess);
        }
    }
}
