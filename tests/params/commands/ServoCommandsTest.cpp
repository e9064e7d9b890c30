/*
 * Tests the Read, Write and Default commands against a simulated adapter: each case arranges a
 * CommandRig, runs one command and compares the logged lines and the requests the adapter
 * received, each given as command byte, address and length. Arrange functions change link state,
 * press Shift, script the file dialog or inject faults counted by report number. CommandTable
 * builds the rig, applies Write's one edit and then the arrangement, in that order, before it runs
 * the command. The standalone tests trace how Read sets identity and kind, the exact frames Write
 * sends for block and record kinds, kind 760 through the poll, and backups that must be kept
 * before anything that changes the servo is sent.
 */
#include "CommandRig.h"

#include "link/ProductionGate.h"
#include "memory/MemoryMap.h"
#include "sim/AdapterReplies.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Arrange = std::function<void(CommandRig&)>;

// Logs are compared verbatim, and the number tells where a command stopped: 01 before Read sends,
// 02 at the version query, 03 in Read's block or record read, 04 in Write's read, 05 before Write
// sends, 06 while Write sends.
const QString E01 = "Error 01:Please check connect of module!";
const QString E02 = "Error 02:Please check connect of module!";
const QString E03 = "Error 03:Can't read parameter!";
const QString E04 = "Error 04:Can't read parameter!";
const QString E05 = "Error 05:Please check connect or module";
const QString E06 = "Error 06:Can't write parameter!";
const QString E506 = "Error 506:Can't write parameter!";
const QString E507 = "Error 507:Can't write parameter!";
const QString ReadOk = "Success read parameter!";
const QString WriteOk = "Success write parameter!";
const QString HighRead = "High Level Read Mode!";
const QString HighWrite = "High Level Write Mode!";
// Read logs this line in place of its success line for kind 760, whether or not Shift is held.
const QString Kind760Found =
    "A kind-760 servo was found: its parameters are not shown and it has no factory settings to restore. UPF "
    "updates its firmware; as its name is not read, UPF asks whether the file's model is right.";
const QString DefaultOk = "Success to default!";
const QString DefaultFailed = "Error! Can't set default!";
const QString DefaultNoAdapter = "Default: nothing done, no adapter is ready.";
const QString Default438NotAllowed = "Default: nothing done. Not available for kind-438 servos: they have no factory "
                                     "settings to restore and no firmware update.";
const QString Default855NotAllowed =
    "Default: nothing done. Not available for kind-855 servos: they have no factory settings to restore.";
const QString Default850NotAllowed = "Default: nothing done. Only for servos made on or after 2020-05-01: this "
                                     "servo's production date is earlier or cannot be read.";
// Logged after E06 only when at least one write chunk was taken before the failure.
const QString PartlyWritten = "The servo may now hold part of the new values: press Write again once the adapter answers.";
const QString PartlyWrittenHighLevel =
    "The servo may now hold part of the engineering file's values: press Shift+Write again once the adapter answers.";
// Logged when the bytes Write would send equal those it just read, so only the read is sent.
const QString NothingToWrite = "Nothing to write: the servo holds these values";
const QString ForeignValues =
    "Nothing written: the editor still holds another servo's values. Read this servo or open a file first.";

using Requests = std::vector<Request>;
// Each request is command byte, address and length; the version query asks for 4 bytes at address
// 0.
const Requests kVersion{{0x8A, 0x0000, 4}};
// The 95-byte block goes in two chunks: 59 bytes from 0, then 36 from 0x3B (59), so together they
// cover bytes 0 to 94.
const Requests kBlockRead{{0xCD, 0x0000, 59}, {0xCD, 0x003B, 36}};
const Requests kBlockWrite{{0xCB, 0x0000, 59}, {0xCB, 0x003B, 36}};
// Kind 438 keeps its parameters in a 22-byte record at 0x55A7 instead of the block.
const Requests kRecordRead{{0xCD, 0x55A7, 22}};
// 23 bytes: the 0xA9 lead byte, 21 record bytes and a sum byte, as the frame built in
// Kind438SendsTheWriteImageAndKeepsTheRecord shows.
const Requests kImageWrite{{0xCB, 0x55A9, 23}};
const Requests kDefault{{0x5A, 0x0000, 1}};

// Takes the left side by value, so concatenating leaves the constants untouched; kVersion +
// kBlockRead gives three requests in send order.
Requests operator+(Requests a, const Requests& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A reply to the version query carrying `answer`.
AdapterReport versionReply(std::initializer_list<std::uint8_t> answer)
{
    AdapterReport request{};
    // The Default table injects this same reply for its own request, where only the answer byte
    // 0x55 matters.
    return sim::acceptedReply(request, std::vector<std::uint8_t>(answer));
}

// Each Arrange changes the rig before the command runs; these set link state flags or the
// question's answer.
Arrange notReady = [](CommandRig& r) { r.session.state.AdapterReady = false; };
Arrange pollBusy = [](CommandRig& r) { r.session.state.PollBusy = true; };
Arrange shift = [](CommandRig& r) { r.keyboard.shift = true; };
Arrange declined = [](CommandRig& r) { r.questions.answer = false; };
Arrange madeEarly = [](CommandRig& r) { r.session.state.ProductionDateOk = false; };
// The attached servo's parameters never reached the editor.
Arrange notRead = [](CommandRig& r) { r.session.state.EditorMatchesServo = false; };
// Injects fault f at the nth report the adapter handles; in an 850 Read, report 1 is the version
// query and 2 and 3 are the block chunks, so fault(Refused, 3) fails the second chunk.
Arrange fault(Fault f, std::size_t nth) { return [=](CommandRig& r) { r.adapter->injectFault(f, nth); }; }
Arrange reply(AdapterReport report) { return [=](CommandRig& r) { r.adapter->injectReply(report); }; }
// Shift+Write loads an engineering file; this scripts the load result and gives 95 bytes of 0x5C
// as the file's contents.
Arrange highLevel(HighLevelLoad result)
{
    return [=](CommandRig& r) {
        r.keyboard.shift = true;
        r.files.result = result;
        r.files.bytes = Bytes(95, 0x5C);
    };
}
Arrange both(Arrange a, Arrange b)
{
    // The comma operator runs a before b, so order matters: both(readFirst, notRead) clears
    // EditorMatchesServo after Read has set it.
    return [=](CommandRig& r) { a(r), b(r); };
}
// Only Read recognises kind 760.
Arrange readFirst = [](CommandRig& r) {
    ReadButton(r.commands, r.keyboard);
    // Clears the records, so the table compares only what the tested command logs and sends.
    r.clearRecords();
};

struct CommandCase {
    const char* name;
    std::int32_t kind;
    Arrange arrange;
    QStringList log;
    Requests requests;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

// A write sends only what changes the servo: the rows of Write start from one edited setting.
void editOneSetting(CommandRig& r)
{
    // Kind 855 shows its values on rztr2; others are edited through rztrDamping. One step moves
    // the bar away from the servo's value, so Write has a difference to send.
    TrackBar& bar = r.session.state.ServoKind == 855 ? r.editor.rztr2 : r.editor.rztrDamping;
    bar.setPosition(bar.position() + 1);
}
// Undoes the edit that CommandTable made before the arrangement ran, leaving the editor equal to
// the servo.
Arrange unedited = [](CommandRig& r) { r.changes.revert(); };

// One table per command: the lines it logs and the requests it sends.
template <CommandOutcome (*Command)(ServoCommands&, const KeyboardState&), bool Edited = false>
class CommandTable : public testing::TestWithParam<CommandCase> {
protected:
    // Edits come before the arrangement, so arrangements such as unedited or notRead can override
    // them.
    void check()
    {
        const CommandCase& c = GetParam();
        CommandRig rig(c.kind);
        if (Edited) editOneSetting(rig);
        if (c.arrange) c.arrange(rig);
        Command(rig.commands, rig.keyboard);
        EXPECT_EQ(rig.log(), c.log);
        EXPECT_EQ(rig.requests(), c.requests);
    }
};

// gtest test names allow only letters, digits and underscores, so "kind 850 shift" becomes
// "kind_850_shift".
std::string caseName(const testing::TestParamInfo<CommandCase>& info)
{
    std::string name = info.param.name;
    // isalnum gets an unsigned char value, because a negative char passed to it is undefined
    // behaviour.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

using ReadTable = CommandTable<&ReadButton>;
TEST_P(ReadTable, LogsAndSends) { check(); }
// Kind 438 skips the version query and reads its record; Shift adds the high-level line only for
// 850 and 438; a type-4 answer is accepted with version byte 7 where types 2 and 3 are refused.
INSTANTIATE_TEST_SUITE_P(
    Read, ReadTable,
    testing::Values(
        CommandCase{"adapter not ready", 850, notReady, {E01}, {}},
        CommandCase{"poll busy", 850, pollBusy, {E01}, {}},
        CommandCase{"kind 850", 850, {}, {ReadOk}, kVersion + kBlockRead},
        CommandCase{"kind 850 shift", 850, shift, {ReadOk, HighRead}, kVersion + kBlockRead},
        CommandCase{"kind 855", 855, {}, {ReadOk}, kVersion + kBlockRead},
        CommandCase{"kind 855 shift", 855, shift, {ReadOk}, kVersion + kBlockRead},
        CommandCase{"kind 760", 760, {}, {Kind760Found}, kVersion + kBlockRead},
        CommandCase{"kind 760 shift", 760, shift, {Kind760Found}, kVersion + kBlockRead},
        CommandCase{"kind 438 without version query", 438, {}, {ReadOk}, kRecordRead},
        CommandCase{"kind 438 shift", 438, shift, {ReadOk, HighRead}, kRecordRead},
        CommandCase{"no servo", 0, {}, {E02}, kVersion},
        CommandCase{"version refused", 850, fault(Fault::Refused, 1), {E02}, kVersion},
        CommandCase{"version error byte", 850, fault(Fault::ErrorByte, 1), {E02}, kVersion},
        CommandCase{"version no reply", 850, fault(Fault::NoReply, 1), {E02}, kVersion},
        CommandCase{"type 3 version byte 7", 850, reply(versionReply({0x03, 0x01, 0x07, 0x00})), {E02}, kVersion},
        CommandCase{"type 2 version byte 7", 850, reply(versionReply({0x02, 0x01, 0x07, 0x00})), {E02}, kVersion},
        CommandCase{"type 4 version byte 7", 850, reply(versionReply({0x04, 0x01, 0x07, 0x00})), {ReadOk},
                    kVersion + kBlockRead},
        CommandCase{"block fails in second chunk", 850, fault(Fault::Refused, 3), {E03}, kVersion + kBlockRead},
        CommandCase{"record fails", 438, fault(Fault::ErrorByte, 1), {E03}, kRecordRead}),
    caseName);

using WriteTable = CommandTable<&WriteButton, true>;
TEST_P(WriteTable, LogsAndSends) { check(); }
// Every case starts with one edited setting. A plain Write first reads what the servo holds and
// then sends; a fault at report 3 hits the first write chunk and logs no partial write, while one
// at report 4 hits the second chunk after one was taken. High-level writes skip the read and the
// editor.
INSTANTIATE_TEST_SUITE_P(
    Write, WriteTable,
    testing::Values(
        CommandCase{"adapter not ready", 850, notReady, {E05}, {}},
        CommandCase{"no servo kind with adapter present", 0, {}, {E05}, {}},
        CommandCase{"no servo kind shift", 0, shift, {E05}, {}},
        CommandCase{"poll busy", 850, pollBusy, {E05}, {}},
        CommandCase{"kind 850", 850, {}, {WriteOk}, kBlockRead + kBlockWrite},
        CommandCase{"kind 855", 855, {}, {WriteOk}, kBlockRead + kBlockWrite},
        CommandCase{"kind 438", 438, {}, {WriteOk}, kRecordRead + kImageWrite},
        CommandCase{"kind 760", 760, readFirst, {WriteOk}, kBlockRead + kBlockWrite},
        CommandCase{"kind 850 unedited", 850, unedited, {NothingToWrite}, kBlockRead},
        CommandCase{"kind 855 unedited", 855, unedited, {NothingToWrite}, kBlockRead},
        CommandCase{"kind 438 unedited", 438, unedited, {NothingToWrite}, kRecordRead},
        CommandCase{"kind 850 not read", 850, notRead, {ForeignValues}, {}},
        CommandCase{"kind 855 not read", 855, notRead, {ForeignValues}, {}},
        CommandCase{"kind 438 not read", 438, notRead, {ForeignValues}, {}},
        CommandCase{"kind 760 not read", 760, both(readFirst, notRead), {WriteOk}, kBlockRead + kBlockWrite},
        CommandCase{"not read, adapter not ready", 850, both(notRead, notReady), {E05}, {}},
        CommandCase{"not read, high level", 850, both(notRead, highLevel(HighLevelLoad::Loaded)), {HighWrite, WriteOk},
                    kBlockWrite},
        CommandCase{"read fails", 850, fault(Fault::Refused, 2), {E04}, kBlockRead},
        CommandCase{"record read fails", 438, fault(Fault::NoReply, 1), {E04}, kRecordRead},
        CommandCase{"write refused in first chunk", 850, fault(Fault::Refused, 3), {E06}, kBlockRead + Requests{kBlockWrite[0]}},
        CommandCase{"first chunk unanswered", 850, fault(Fault::NoReply, 3), {E06}, kBlockRead + Requests{kBlockWrite[0]}},
        CommandCase{"write fails after a chunk", 850, fault(Fault::Refused, 4), {E06, PartlyWritten},
                    kBlockRead + kBlockWrite},
        CommandCase{"unplugged after a chunk", 850, fault(Fault::Unplug, 4), {E06, PartlyWritten},
                    kBlockRead + kBlockWrite},
        CommandCase{"image write fails", 438, fault(Fault::Refused, 2), {E06}, kRecordRead + kImageWrite},
        CommandCase{"high level 850", 850, highLevel(HighLevelLoad::Loaded), {HighWrite, WriteOk}, kBlockWrite},
        CommandCase{"high level 855", 855, highLevel(HighLevelLoad::Loaded), {HighWrite, WriteOk}, kBlockWrite},
        CommandCase{"high level 438", 438, highLevel(HighLevelLoad::Loaded), {HighWrite, WriteOk}, kImageWrite},
        CommandCase{"high level 760", 760, both(readFirst, highLevel(HighLevelLoad::Loaded)), {HighWrite, WriteOk},
                    kBlockWrite},
        CommandCase{"high level load refused", 850, highLevel(HighLevelLoad::Refused), {HighWrite, E506}, {}},
        CommandCase{"high level load aborted", 850, highLevel(HighLevelLoad::Aborted), {HighWrite}, {}},
        CommandCase{"high level write fails", 850, both(highLevel(HighLevelLoad::Loaded), fault(Fault::Refused, 1)),
                    {HighWrite, E507}, {kBlockWrite[0]}},
        CommandCase{"high level write fails after a chunk", 855,
                    both(highLevel(HighLevelLoad::Loaded), fault(Fault::NoReply, 2)), {HighWrite, E507, PartlyWrittenHighLevel},
                    kBlockWrite},
        CommandCase{"high level image fails", 438, both(highLevel(HighLevelLoad::Loaded), fault(Fault::Unplug, 1)),
                    {HighWrite, E507}, kImageWrite}),
    caseName);

using DefaultTable = CommandTable<&DefaultButton>;
TEST_P(DefaultTable, LogsAndSends) { check(); }
// Poll busy and a declined question stop Default silently: no log line and no request.
INSTANTIATE_TEST_SUITE_P(
    Default, DefaultTable,
    testing::Values(CommandCase{"adapter not ready", 850, notReady, {DefaultNoAdapter}, {}},
                    CommandCase{"poll busy", 850, pollBusy, {}, {}},
                    CommandCase{"question declined", 850, declined, {}, {}},
                    // The restored parameters are read back and shown, as Read does.
                    CommandCase{"acknowledged", 850, {}, {DefaultOk, ReadOk}, kDefault + kVersion + kBlockRead},
                    // The command checks its kind's gate itself, not only its button.
                    CommandCase{"kind 438", 438, {}, {Default438NotAllowed}, {}},
                    CommandCase{"kind 855", 855, {}, {Default855NotAllowed}, {}},
                    CommandCase{"kind 850 made before May 2020", 850, madeEarly, {Default850NotAllowed}, {}},
                    CommandCase{"refused", 850, fault(Fault::Refused, 1), {DefaultFailed}, kDefault},
                    CommandCase{"no reply", 850, fault(Fault::NoReply, 1), {DefaultFailed}, kDefault},
                    CommandCase{"other reply byte", 850, reply(versionReply({0x55})), {DefaultFailed}, kDefault}),
    caseName);

// The first count bytes of the working block, as a vector for comparison.
Bytes bytesOf(const WorkingBlock& block, std::size_t count)
{
    return {block.begin(), block.begin() + count};
}

TEST(ReadCommand, Kind850ShowsIdentityAndParametersAndLeavesTheWorkingBlock)
{
    CommandRig rig(850);
    // A stale name on the first page that Read must replace.
    rig.session.shown.setName(EditorPage::cxtbsht1, "stale");
    // Starts with the gate closed, so the slot below can see Read open it.
    rig.session.state.ProductionDateOk = false;
    bool defaultShownOpen = false;
    // Records whether Default is allowed each time the shown identity changes, proving the view is
    // told after the gate opens.
    QObject::connect(&rig.session.shown, &ShownServo::changed,
                     [&rig, &defaultShownOpen] { defaultShownOpen = DefaultAllowed(rig.session.state); });
    rig.editor.rztrAngle.setPosition(10);
    // Filled with 0x77 to show that Read leaves the working block alone (checked below).
    rig.workingBlock.fill(0x77);
    ReadButton(rig.commands, rig.keyboard);

    const LinkState& state = rig.session.state;
    EXPECT_EQ(state.ServoKind, kKind850);
    EXPECT_EQ(state.ServoNameText, "SV 850HV");
    EXPECT_TRUE(state.ProductionDateOk);
    // The view hears of the opened gate.
    EXPECT_TRUE(defaultShownOpen);
    EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht1),
              (ShownIdentity{"SV 850HV", "2021/3/15", "V030102"}));
    EXPECT_EQ(rig.editor.rztrAngle.position(), 128);
    EXPECT_EQ(bytesOf(rig.workingBlock, 95), Bytes(95, 0x77));
}

TEST(WriteCommand, SendsNothingIntoANewServoUntilItsParametersWereRead)
{
    CommandRig rig(850);
    rig.editor.rztrAngle.setPosition(10);  // tuned for the first servo
    // The poll sees no servo, then a new 850 whose block read is refused at report 2, after the
    // version query, so its values never reach the editor.
    rig.adapter->setServo(0);
    rig.poll.tmr1Timer();
    rig.adapter->setServo(850);
    rig.adapter->injectFault(Fault::Refused, 2);  // the new servo's block read, after the version query
    rig.poll.tmr1Timer();
    // The new servo's bytes before any command, to show later that nothing was written.
    const Bytes fresh = rig.servoBytes(0, 95);
    rig.clearRecords();

    WriteButton(rig.commands, rig.keyboard);

    EXPECT_EQ(rig.log(), QStringList{ForeignValues});
    EXPECT_TRUE(rig.requests().empty());

    ReadButton(rig.commands, rig.keyboard);
    WriteButton(rig.commands, rig.keyboard);

    // The editor now holds the new servo's own values: there is nothing to write.
    EXPECT_EQ(rig.log(), (QStringList{ForeignValues, ReadOk, NothingToWrite}));
    // Neither Write changed the servo: the first refused, the second found nothing to write.
    EXPECT_EQ(rig.servoBytes(0, 95), fresh);
}

TEST(ReadCommand, WaitsOnceBetweenTheVersionQueryAndTheBlockRead)
{
    CommandRig rig(850);
    ReadButton(rig.commands, rig.keyboard);
    using P = RecordingSleeper::Pause;
    using std::chrono::milliseconds;
    // Each chunk pauses before its report; Read adds one pause after the version query.
    EXPECT_EQ(rig.sleeper.pauses, (std::vector<P>{{milliseconds(25), 0}, {milliseconds(25), 1},
                                                  {milliseconds(25), 1}, {milliseconds(25), 2}}));
}

TEST(ReadCommand, Kind855KeepsItsLabelsAndClosesTheDefaultGate)
{
    CommandRig rig(855);
    // Captured before Read, to show that Read leaves the fourth page's identity unchanged.
    const ShownIdentity shown855 = rig.session.shown.identity(EditorPage::cxtbsht4);
    // Set true first, so the test can see Read close the gate for kind 855.
    rig.session.state.ProductionDateOk = true;
    int changes = 0;
    QObject::connect(&rig.session.shown, &ShownServo::changed, [&changes] { ++changes; });
    ReadButton(rig.commands, rig.keyboard);

    EXPECT_EQ(rig.session.state.ServoNameText, "SV855");
    EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht4), shown855);
    // Only the first page's firmware is Read's to set.
    EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht1), (ShownIdentity{"", "", "V020100"}));
    EXPECT_FALSE(rig.session.state.ProductionDateOk);
    EXPECT_FALSE(DefaultAllowed(rig.session.state));
    EXPECT_GT(changes, 0);
    EXPECT_EQ(rig.editor.rztr3.position(), 200);
}

TEST(ReadCommand, Kind760IsRecognisedOnlyByRead)
{
    CommandRig rig(760);
    // Until Read, a kind-760 servo has no kind.
    ASSERT_EQ(rig.session.state.ServoKind, kKindNone);
    ReadButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.session.state.ServoKind, kKind760);
    EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht1).firmware, "V010103");
}

// A kind-760 servo as the window meets it: the poll sees it but only Read tells its kind; from the
// Read on every command works on kind 760, however often the poll asks, until it goes away.
TEST(ReadCommand, Kind760KeepsItsKindFromReadThroughThePollUntilItGoes)
{
    CommandRig rig(760);
    rig.session.state.ServoNameText = "SV850HV";  // the servo attached before
    // The poll notes kind 760 only as ReadOnlyKind; ServoKind stays empty until Read.
    rig.poll.tmr1Timer();
    EXPECT_EQ(rig.session.state.ReadOnlyKind, kKind760);
    EXPECT_EQ(rig.session.state.ServoKind, kKindNone);

    rig.clearRecords();
    WriteButton(rig.commands, rig.keyboard);  // not yet read: nothing sent
    // Without a kind, Write stops before it sends anything, with E05.
    EXPECT_EQ(rig.log(), QStringList{E05});
    EXPECT_TRUE(rig.requests().empty());

    ReadButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.session.state.ServoNameText, "");  // the previous servo's name does not stand for it
    // Three polls show that later polls do not reset the kind Read set.
    for (int i = 0; i < 3; ++i) rig.poll.tmr1Timer();
    EXPECT_EQ(rig.session.state.ServoKind, kKind760);
    rig.clearRecords();
    WriteButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.log(), QStringList{WriteOk});

    // With the servo gone, the next poll clears both kinds.
    rig.adapter->setServo(0);
    rig.poll.tmr1Timer();
    EXPECT_EQ(rig.session.state.ServoKind, kKindNone);
    EXPECT_EQ(rig.session.state.ReadOnlyKind, kKindNone);
}

TEST(ReadCommand, TypeFourIsKind855WhateverItsSecondVersionByte)
{
    CommandRig rig(850);
    // Version byte 7 with type 4 must still give kind 855, unlike types 2 and 3 in the Read table.
    rig.adapter->injectReply(versionReply({0x04, 0x01, 0x07, 0x00}));
    ReadButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.session.state.ServoKind, kKind855);
}

TEST(ReadCommand, AnUnrecognisedAnswerForgetsTheServo)
{
    CommandRig rig(850);
    ShownServo& shown = rig.session.shown;
    // Stale values on the fourth page show that an unrecognised answer clears every page, not only
    // the first.
    shown.setName(EditorPage::cxtbsht4, "stale");
    shown.setProductionDate(EditorPage::cxtbsht4, "stale");
    shown.setFirmware(EditorPage::cxtbsht4, "stale");
    rig.adapter->injectReply(versionReply({0x03, 0x01, 0x07, 0x00}));
    ReadButton(rig.commands, rig.keyboard);

    EXPECT_EQ(rig.session.state.ServoKind, kKindNone);
    EXPECT_EQ(rig.session.state.ServoNameText, "");
    for (const EditorPage page : {EditorPage::cxtbsht1, EditorPage::cxtbsht4})
        EXPECT_EQ(shown.identity(page), ShownIdentity{});
}

TEST(ReadCommand, AFailedBlockReadKeepsWhatTheAnswerSaidAndTheEditor)
{
    CommandRig rig(760);
    rig.editor.rztrAngle.setPosition(10);
    // Report 3 is the block's second chunk, so the version answer has already been taken in.
    rig.adapter->injectFault(Fault::Refused, 3);
    ReadButton(rig.commands, rig.keyboard);

    // The failed block read logs E03, yet the kind and firmware from the answer stay and the
    // editor keeps the 10.
    EXPECT_EQ(rig.log(), QStringList{E03});
    EXPECT_EQ(rig.session.state.ServoKind, kKind760);
    EXPECT_EQ(rig.session.shown.identity(EditorPage::cxtbsht1).firmware, "V010103");
    EXPECT_EQ(rig.editor.rztrAngle.position(), 10);
}

TEST(ReadCommand, ShiftDumpsWhatWasReadForKinds850And438Only)
{
    // Shift saves a dump only for 850 (95 block bytes) and 438 (21 of the 22 record bytes); 855
    // and 760 save nothing.
    for (std::int32_t kind : {850, 855, 760, 438}) {
        CommandRig rig(kind);
        rig.keyboard.shift = true;
        ReadButton(rig.commands, rig.keyboard);
        if (kind == 850)
            EXPECT_EQ(rig.files.saved, std::vector<Bytes>{rig.servoBytes(0, 95)});
        else if (kind == 438)
            EXPECT_EQ(rig.files.saved, std::vector<Bytes>{rig.servoBytes(0x55A7, 21)});
        else
            EXPECT_TRUE(rig.files.saved.empty()) << kind;
    }
}

TEST(WriteCommand, Kind850SendsTheServoBlockWithTheEditorsValues)
{
    CommandRig rig(850);
    const Bytes before = rig.servoBytes(0, 95);
    rig.editor.rztrAngle.setPosition(77);
    WriteButton(rig.commands, rig.keyboard);

    Bytes expected = before;
    // The editor puts the travel into both bytes 4 and 5.
    expected[4] = expected[5] = 77;
    EXPECT_EQ(bytesOf(rig.workingBlock, 95), expected);
    // A frame is 0x04, the command, the address high and low bytes, the length, then the data;
    // frames 0 and 1 were Write's read, so the writes are frames 2 and 3.
    Bytes first{0x04, 0xCB, 0x00, 0x00, 59};
    first.insert(first.end(), expected.begin(), expected.begin() + 59);
    Bytes second{0x04, 0xCB, 0x00, 0x3B, 36};
    second.insert(second.end(), expected.begin() + 59, expected.end());
    EXPECT_EQ(rig.frame(2), first);
    EXPECT_EQ(rig.frame(3), second);
    EXPECT_EQ(rig.servoBytes(0, 95), expected);
}

TEST(WriteCommand, Kind438SendsTheWriteImageAndKeepsTheRecord)
{
    CommandRig rig(438);
    const Bytes before = rig.servoBytes(0x55A7, 22);
    // Filled with 0x33, so byte 22 can show that Write changes only the 22-byte record.
    rig.workingBlock.fill(0x33);
    rig.editor.rztrAngle.setPosition(150);
    WriteButton(rig.commands, rig.keyboard);

    Bytes record = before;
    // For kind 438 the travel sits at record bytes 8 and 9.
    record[8] = record[9] = 150;
    EXPECT_EQ(bytesOf(rig.workingBlock, 22), record);
    EXPECT_EQ(rig.workingBlock[22], 0x33);  // beyond the record nothing changes

    Bytes image{0x04, 0xCB, 0x55, 0xA9, 23, 0xA9};
    image.insert(image.end(), record.begin(), record.begin() + 21);
    // The sum of the 21 record bytes, cut to its low byte by the cast.
    image.push_back(static_cast<std::uint8_t>(std::accumulate(record.begin(), record.begin() + 21, 0u)));
    EXPECT_EQ(rig.frame(1), image);
    EXPECT_EQ(rig.servoBytes(0x55A7, 21), Bytes(record.begin(), record.begin() + 21));
}

TEST(WriteCommand, Kind760SendsBackWhatItRead)
{
    CommandRig rig(760);
    // Read first, since only Read recognises kind 760; Write then has a kind and sends the block
    // unchanged.
    ReadButton(rig.commands, rig.keyboard);
    const Bytes before = rig.servoBytes(0, 95);
    rig.clearRecords();
    WriteButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.log(), QStringList{WriteOk});
    Bytes first{0x04, 0xCB, 0x00, 0x00, 59};
    first.insert(first.end(), before.begin(), before.begin() + 59);
    // Frames 0 and 1 are Write's read of the block; frame 2 is the first write chunk.
    EXPECT_EQ(rig.frame(2), first);
    EXPECT_EQ(bytesOf(rig.workingBlock, 95), before);
}

TEST(WriteCommand, AFailedWriteKeepsTheAssembledBlock)
{
    CommandRig rig(850);
    const Bytes before = rig.servoBytes(0, 95);
    rig.editor.rztrAngle.setPosition(77);
    // Report 3 is the first write chunk, so the block is already assembled but nothing has reached
    // the servo.
    rig.adapter->injectFault(Fault::Refused, 3);
    WriteButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.workingBlock[4], 77);
    EXPECT_EQ(rig.servoBytes(0, 95), before);
}

TEST(WriteCommand, AFailedReadLeavesTheWorkingBlock)
{
    CommandRig rig(850);
    // Report 2 is the second read chunk; the block must stay equal to a default-constructed one,
    // as before the command.
    rig.adapter->injectFault(Fault::Refused, 2);
    WriteButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.workingBlock, WorkingBlock{});
}

TEST(WriteCommand, ShiftSendsTheLoadedBytesWithoutTheEditor)
{
    for (std::int32_t kind : {850, 855, 438}) {
        CommandRig rig(kind);
        rig.keyboard.shift = true;
        rig.workingBlock.fill(0xEE);
        rig.files.bytes = Bytes(kind == 438 ? 21 : 95, 0x5C);
        // This editor change must not appear in what Shift+Write sends.
        rig.editor.rztrAngle.setPosition(200);
        WriteButton(rig.commands, rig.keyboard);

        Bytes sent = rig.files.bytes;
        if (kind == 438) {
            EXPECT_EQ(rig.workingBlock[21], 0xEE);  // kept, neither sent nor summed
            sent.insert(sent.begin(), 0xA9);
            // 0x5C times 21 is 1932, and the cast keeps the low byte 0x8C as the sum byte.
            sent.push_back(static_cast<std::uint8_t>(0x5C * 21));
            // With no backup the high-level write sends no read, so the image is frame 0.
            sent.insert(sent.begin(), {0x04, 0xCB, 0x55, 0xA9, 23});
        } else {
            // Only the first of the two chunks is checked, so the 95 bytes are cut to 59.
            sent.resize(59);
            sent.insert(sent.begin(), {0x04, 0xCB, 0x00, 0x00, 59});
        }
        EXPECT_EQ(rig.frame(0), sent) << kind;
    }
}

}  // namespace

// A write the adapter took part of before it failed names the backup of what the servo held, so the
// user can put that back; Write reads the present bytes anyway, Shift+Write reads them for the backup.
TEST(WriteCommand, APartWrittenBlockNamesItsBackup)
{
    const struct {
        const char* name;
        Arrange arrange;
        int failingReport;
        QStringList log;
    } cases[] = {
        {"write", editOneSetting, 4,
         {"Error 06:Can't write parameter!",
          "The servo may now hold part of the new values: press Write again once the adapter answers, or open the "
          "backup /backups/SV850-1.json and write it."}},
        {"shift write", highLevel(HighLevelLoad::Loaded), 4,
         {HighWrite, "Error 507:Can't write parameter!",
          "The servo may now hold part of the engineering file's values: press Shift+Write again once the adapter "
          "answers, or open the backup /backups/SV850-1.json and write it."}},
    };
    // With the backup on, reports 1 and 2 are the read of the present bytes and 3 and 4 the write
    // chunks, so report 4 fails after one chunk was taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig(850);
        rig.backup.active = true;
        rig.backup.file = "/backups/SV850-1.json";
        if (c.arrange) c.arrange(rig);
        rig.adapter->injectFault(Fault::Refused, c.failingReport);
        WriteButton(rig.commands, rig.keyboard);
        EXPECT_EQ(rig.log(), c.log);
    }

    // A backup kept by an earlier command is not this write's.
    CommandRig rig(850);
    rig.backup.active = true;
    rig.backup.file = "/backups/SV850-1.json";
    // Default keeps a backup under the same file name before it restores.
    DefaultButton(rig.commands, rig.keyboard);
    // This write keeps no backup, so its message must not name the file that Default kept.
    rig.backup.active = false;
    editOneSetting(rig);
    rig.adapter->injectFault(Fault::Refused, 4);
    rig.clearRecords();
    WriteButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.log(), (QStringList{E06, PartlyWritten}));
}

// Each command that changes the servo backs up its present bytes first: Write those it reads
// anyway, Shift+Write and Default one extra read before they send. A backup that fails stops the
// command before it sends anything that changes the servo.
TEST(Backups, EachCommandKeepsThePresentBytesOrSendsNothing)
{
    // Logged when the read taken only for the backup fails.
    const QString BackupReadFailed = "Nothing sent: the servo's parameters could not be read for the backup.";
    using CommandOf = CommandOutcome (*)(ServoCommands&, const KeyboardState&);
    const struct {
        const char* name;
        std::int32_t kind;
        CommandOf command;
        Arrange arrange;
        Requests sentWhenKept;
        Requests sentWhenRefused;
    } cases[] = {
        {"write 850", 850, &WriteButton, editOneSetting, kBlockRead + kBlockWrite, kBlockRead},
        {"write 438", 438, &WriteButton, editOneSetting, kRecordRead + kImageWrite, kRecordRead},
        {"shift write 850", 850, &WriteButton, highLevel(HighLevelLoad::Loaded), kBlockRead + kBlockWrite,
         kBlockRead},
        {"shift write 438", 438, &WriteButton, highLevel(HighLevelLoad::Loaded), kRecordRead + kImageWrite,
         kRecordRead},
        // Default then reads the restored values back, as Read does.
        {"default 850", 850, &DefaultButton, {}, kBlockRead + kDefault + kVersion + kBlockRead,
         kBlockRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs once with the backup kept and once with it failing.
        for (const bool fails : {false, true}) {
            CommandRig rig(c.kind);
            rig.backup.active = true;
            rig.backup.fails = fails;
            if (c.arrange) c.arrange(rig);
            // Kind 438's image is its record at 0x55A7; the other kinds back up the block from 0.
            const std::uint16_t address = c.kind == 438 ? 0x55A7 : 0;
            // Taken before the command, so the kept image must equal what the servo held before
            // any write.
            const Bytes present = rig.servoBytes(address, ParameterImageLength(c.kind));
            c.command(rig.commands, rig.keyboard);
            // FakeBackup records the image before it fails, so exactly one keep call shows up in
            // both runs.
            ASSERT_EQ(rig.backup.kept.size(), 1u);
            EXPECT_EQ(rig.backup.kept.front(), present);
            // A failed keep leaves only the reads in the record: no write and no Default request
            // follows.
            EXPECT_EQ(rig.requests(), fails ? c.sentWhenRefused : c.sentWhenKept);
        }
    }

    // What the servo holds already is neither backed up nor sent.
    const struct {
        const char* name;
        std::int32_t kind;
        bool shift;
        QStringList log;
        Requests sent;
    } unchanged[] = {
        {"write 850", 850, false, {NothingToWrite}, kBlockRead},
        {"write 438", 438, false, {NothingToWrite}, kRecordRead},
        {"shift write 855", 855, true, {HighWrite, NothingToWrite}, kBlockRead},
        {"shift write 438", 438, true, {HighWrite, NothingToWrite}, kRecordRead},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        CommandRig rig(c.kind);
        rig.backup.active = true;
        rig.keyboard.shift = c.shift;
        const Bytes present = rig.servoBytes(c.kind == 438 ? 0x55A7 : 0, ParameterImageLength(c.kind));
        // The file holds exactly what the servo holds (21 bytes for 438, 95 for the others), so
        // Shift+Write has nothing to change.
        rig.files.bytes.assign(present.begin(), present.begin() + (c.kind == 438 ? 21 : 95));
        rig.clearRecords();
        WriteButton(rig.commands, rig.keyboard);
        // Nothing would change, so nothing is backed up, and only the read is sent.
        EXPECT_TRUE(rig.backup.kept.empty());
        EXPECT_EQ(rig.log(), c.log);
        EXPECT_EQ(rig.requests(), c.sent);
    }

    // The extra read fails: nothing is kept and the command sends nothing more.
    CommandRig rig(850);
    rig.backup.active = true;
    // Report 1 is the first chunk of Default's backup read, so only that request goes out.
    rig.adapter->injectFault(Fault::Refused, 1);
    DefaultButton(rig.commands, rig.keyboard);
    EXPECT_TRUE(rig.backup.kept.empty());
    EXPECT_EQ(rig.log(), QStringList{BackupReadFailed});
    EXPECT_EQ(rig.requests(), Requests{kBlockRead[0]});
}
