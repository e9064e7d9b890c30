/*
 * Drives ServoPoll one timer tick at a time against a scripted servo behind a fake adapter, and
 * checks what each tick writes, logs, decides and shows. The fixture routes every frame the poll
 * writes through FakeWire to FakeServo, whose fields each test sets before polling. It also
 * records log lines, view notifications and parameter images as they happen. Version queries and
 * memory reads are decoded back from the wire's written frames, so the tests check the exact order
 * of requests as well as the state the poll leaves in the session.
 */
#include "link/ServoPoll.h"
#include "link/ProductionGate.h"
#include "link/core/FakeHid.h"
#include "memory/MemoryMap.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A servo behind the adapter: answers the version query and memory reads.
struct FakeServo {
    // When false, the servo still answers the version query with the accepted and error bytes but
    // with no payload, which the tests below treat as an unrecognised answer.
    bool attached = true;
    // Accepted and error bytes of the version reply only; memory replies use fixed bytes: 0x01 and
    // 0x00 when served, 0x00 and 0x00 when refused.
    std::uint8_t accepted = 0x01;
    std::uint8_t error = 0x00;
    // Payload of the version reply, sent whole as the four answer bytes that the ReplyDecoding
    // rows vary.
    std::array<std::uint8_t, 4> answer{};
    bool refuseMemoryReads = false;
    std::optional<std::size_t> refuseReadsAt; // refuses only the reads at this address
    // Covers the whole 16-bit address space, so any start address a request can carry indexes
    // inside it.
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(0x10000);

    // Answers one adapter report: byte 1 selects the command; for memory reads, bytes 2 and 3
    // carry the big-endian address and byte 4 the length.
    FakeWire::Reply operator()(const AdapterReport& request)
    {
        if (request[1] == cmdVersion) {
            if (!attached) return MakeReply(accepted, error, {});
            return MakeReply(accepted, error, {answer.begin(), answer.end()});
        }
        // Bytes 0x55 and 0xAA give address 0x55AA; the address is built for every non-version
        // report, even one that is then refused.
        const std::size_t address = request[2] << 8 | request[3];
        // An empty refuseReadsAt never compares equal, so when it is unset only refuseMemoryReads
        // or a command other than a read leads to a refusal.
        if (request[1] != cmdReadMemory || refuseMemoryReads || refuseReadsAt == address)
            return MakeReply(0x00, 0x00, {});
        // Serves exactly request[4] bytes of stored memory starting at the address.
        return MakeReply(0x01, 0x00, {memory.begin() + address, memory.begin() + address + request[4]});
    }

    // Later puts overwrite earlier ones where they overlap, which the 438 test relies on.
    void put(std::size_t address, const std::vector<std::uint8_t>& bytes)
    {
        std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
    }
};

// One ShowParameters call as recorded: the kind and a copy of the image bytes.
struct Shown {
    std::int32_t kind;
    std::vector<std::uint8_t> bytes;
};

class RecordingDisplay final : public ParameterDisplay {
public:
    void ShowParameters(std::int32_t kind, const std::uint8_t* image) override
    {
        // Copies the image at call time: 22 bytes for kind 438 and 95 for any other kind.
        shown.push_back({kind, {image, image + (kind == 438 ? 22 : 95)}});
    }
    std::vector<Shown> shown;
};

// Builds a kBlockLength block where each byte is its index plus 100, so misplaced bytes stand out,
// then sets the three production date bytes and the name.
std::vector<std::uint8_t> block850(const std::string& name, std::uint8_t day, std::uint8_t month, std::uint8_t year)
{
    std::vector<std::uint8_t> block(kBlockLength);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 100);
    block[block850::ProductionDay] = day;
    block[block850::ProductionMonth] = month;
    block[block850::ProductionYear] = year;
    // Clears the whole name field first, so a name shorter than kNameLength ends in zeros rather
    // than filler bytes.
    std::fill_n(block.begin() + block850::Name, kNameLength, 0);
    std::copy(name.begin(), name.end(), block.begin() + block850::Name);
    return block;
}

class ServoPollTest : public ::testing::Test {
protected:
    ServoPollTest()
    {
        EnsureCoreApplication();
        // The responder reaches servo through this at call time, so changes a test makes to servo
        // after construction apply to later polls.
        wire.responder = [this](const AdapterReport& request) { return servo(request); };
        session.channel.AdapterDevice = std::make_unique<FakeDevice>(wire);
        // Marks the adapter ready so each tick performs an exchange; FailedExchangeLeavesPollBusy
        // shows that a tick with it false writes nothing.
        session.state.AdapterReady = true;
        // Collects every line the session log appends, in order, so tests can compare the list
        // whole.
        QObject::connect(&session.cxm1, &MessageLog::appended, [this](const QString& line) { appended.append(line); });
    }

    void polls(int count)
    {
        // Calls the timer slot directly, so no event loop runs and each call is exactly one poll.
        for (int i = 0; i < count; ++i) poll.tmr1Timer();
    }
    std::vector<std::uint8_t> queryVariants() const
    {
        // Holds byte 4 of each version query in the order written; in these tests it is 0x04 or
        // 0xFE.
        std::vector<std::uint8_t> variants;
        for (const auto& frame : wire.written)
            if (frame[1] == cmdVersion) variants.push_back(frame[4]);
        return variants;
    }
    std::vector<std::pair<std::uint16_t, std::uint8_t>> memoryReads() const
    {
        // Address and length of each memory read written, decoded the same way FakeServo decodes
        // them.
        std::vector<std::pair<std::uint16_t, std::uint8_t>> reads;
        for (const auto& frame : wire.written)
            if (frame[1] == cmdReadMemory) reads.emplace_back(frame[2] << 8 | frame[3], frame[4]);
        return reads;
    }

    FakeServo servo;
    FakeWire wire;
    RecordingSleeper sleeper;
    // Built on the recording sleeper, so the pauses the poll asks for are listed in
    // sleeper.pauses.
    Session session{sleeper};
    RecordingDisplay display;
    // Declared after session and display, which it is constructed from.
    ServoPoll poll{session, &display};
    QStringList appended;
};

TEST_F(ServoPollTest, WithoutServoQueriesAlternateAndNothingIsLogged)
{
    // Without a payload no servo is found, so every tick queries again and the variant alternates,
    // starting with 0x04.
    servo.attached = false;
    polls(5);

    EXPECT_EQ(queryVariants(), (std::vector<std::uint8_t>{0x04, 0xFE, 0x04, 0xFE, 0x04}));
    // The second frame, the first 0xFE query, must equal this report with every other byte zero.
    AdapterReport query{};
    query[0] = 0x04, query[1] = 0x8A, query[4] = 0xFE;
    EXPECT_EQ(wire.written[1], query); // zero-filled, whatever the shared buffers hold
    EXPECT_TRUE(appended.isEmpty());
    EXPECT_FALSE(session.state.PollBusy);
    EXPECT_EQ(session.state.ServoKind, kKindNone);
    EXPECT_EQ(poll.tmr1.interval(), 300);
}

TEST_F(ServoPollTest, ReplyDecoding)
{
    struct Case {
        const char* name;
        int phaseBefore; // 0: the poll sends 0x04, 1: it sends 0xFE
        std::uint8_t accepted, error;
        std::array<std::uint8_t, 4> answer;
        bool present;
        std::int32_t kind;
        EditorPage page;
    };
    // Each row starts with this kind set and checks whether the reply replaces or keeps it.
    const auto keep = kKind760; // kind and page as they stood before
    // In these rows, a reply whose accepted byte is not 0x01, or whose error byte is not zero,
    // leaves kind and page as they were; every other row moves the page to cxtbsht1, except 855,
    // which moves it to cxtbsht4.
    const Case cases[] = {
        {"850", 0, 0x01, 0x00, {0x03, 0x03, 0x01, 0x02}, true, kKind850, EditorPage::cxtbsht1},
        {"850 on alternate query", 1, 0x01, 0x00, {0x03, 0x03, 0x01, 0x02}, true, kKind850, EditorPage::cxtbsht1},
        {"855", 0, 0x01, 0x00, {0x04, 0x03, 0x01, 0x02}, true, kKind855, EditorPage::cxtbsht4},
        {"438 on alternate query", 1, 0x01, 0x00, {0xA5, 0x01, 0x00, 0x00}, true, kKind438, EditorPage::cxtbsht1},
        {"438 type on ordinary query", 0, 0x01, 0x00, {0xA5, 0x01, 0x00, 0x00}, false, kKindNone, EditorPage::cxtbsht1},
        {"850 type, byte 7 not 1", 0, 0x01, 0x00, {0x03, 0x03, 0x02, 0x02}, false, kKindNone, EditorPage::cxtbsht1},
        // The kind Read gave it stays while it answers as that kind.
        {"760 type after its Read", 0, 0x01, 0x00, {0x02, 0x03, 0x01, 0x02}, false, keep, EditorPage::cxtbsht1},
        {"760 type, byte 7 not 1", 0, 0x01, 0x00, {0x02, 0x03, 0x02, 0x02}, false, kKindNone, EditorPage::cxtbsht1},
        {"accepted byte 2", 0, 0x02, 0x00, {0x03, 0x03, 0x01, 0x02}, false, keep, EditorPage::cxtbsht4},
        {"error byte", 0, 0x01, 0x01, {0x03, 0x03, 0x01, 0x02}, false, keep, EditorPage::cxtbsht4},
    };
    // Phase, presence, kind and page are reset before each row, so rows do not depend on one
    // another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.state.PollPhase = c.phaseBefore;
        session.state.ServoPresent = session.state.ServoWasPresent = false;
        session.state.ServoKind = keep;
        // The page starts on cxtbsht4, so a row that expects cxtbsht1 proves that the reply
        // changed it.
        session.shown.setActivePage(EditorPage::cxtbsht4);
        servo.accepted = c.accepted;
        servo.error = c.error;
        servo.answer = c.answer;

        poll.tmr1Timer();

        EXPECT_EQ(session.state.ServoPresent, c.present);
        EXPECT_EQ(session.state.ServoKind, c.kind);
        EXPECT_EQ(session.shown.activePage(), c.page);
        // PollBusy is clear after every row, accepted or not.
        EXPECT_FALSE(session.state.PollBusy);
    }
}

TEST_F(ServoPollTest, Kind850AttachesOnceAndShowsItsIdentity)
{
    // The '*' in the stored name is expected back as a space, both in the shown name and in
    // ServoNameText.
    const auto block = block850("SV*850HV", 15, 3, 21);
    servo.put(0, block);
    servo.answer = {0x03, 0x03, 0x01, 0x02};
    // Starts false, so a true value later can only come from this servo's date.
    session.state.ProductionDateOk = false;
    // What the view would offer, each time it is told to look again.
    std::vector<std::pair<bool, bool>> offered;
    // Records the Default and UPF decisions at each changed signal, as the view would read them.
    QObject::connect(&session.shown, &ShownServo::changed, [this, &offered] {
        offered.emplace_back(DefaultAllowed(session.state), UpfAllowed(session.state));
    });

    // Across four ticks, the servo is announced once and its block is shown once.
    polls(4);

    EXPECT_EQ(appended, QStringList{"Servo plug-in!"});
    // Once the 850 answers, the variant stays 0x04 instead of alternating.
    EXPECT_EQ(queryVariants(), (std::vector<std::uint8_t>{0x04, 0x04, 0x04, 0x04}));
    // The block is read in two parts: 59 bytes from 0x0000, then 36 bytes from 0x003B (59), 95
    // bytes in all, which is the length RecordingDisplay copies for this kind.
    EXPECT_EQ(memoryReads(), (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0x0000, 59}, {0x003B, 36}}));
    EXPECT_EQ(sleeper.pauses, (std::vector<std::chrono::milliseconds>{25ms, 25ms, 25ms}));
    // Day 15, month 3 and year 21 show as 2021/3/15; for this answer the firmware text is V
    // followed by the last three answer bytes in two-digit hex.
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1), (ShownIdentity{"SV 850HV", "2021/3/15", "V030102"}));
    // Only the page for the detected kind receives the identity.
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht4), ShownIdentity{});
    EXPECT_EQ(session.state.ServoNameText, "SV 850HV");
    EXPECT_TRUE(session.state.ProductionDateOk);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), std::make_pair(true, true)) << "told after the date opened the gate";
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0].kind, 850);
    // The shown image matches, byte for byte, the block stored at address 0.
    EXPECT_EQ(display.shown[0].bytes, block);

    session.shown.setActivePage(EditorPage::cxtbsht4);
    polls(1);
    EXPECT_EQ(session.shown.activePage(), EditorPage::cxtbsht1) << "every accepted reply sets the page";

    servo.attached = false; // unrecognised answer
    offered.clear();
    // Each tick without a recognised answer notifies the view, so two ticks give two entries.
    polls(2);
    // No kind, no Default; without a servo the boot loader names the model, so UPF stays.
    EXPECT_EQ(offered, (std::vector<std::pair<bool, bool>>(2, {false, true})));
    servo.attached = true;
    polls(1);
    // Reattaching logs a plug-in again, and the image is shown a second time.
    EXPECT_EQ(appended, (QStringList{"Servo plug-in!", "Servo remove!", "Servo plug-in!"}));
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1).name, "SV 850HV"); // kept while absent
    EXPECT_EQ(display.shown.size(), 2u);
}

TEST_F(ServoPollTest, ARefusedReplyTellsTheViewOnceThatTheServoIsGone)
{
    servo.put(0, block850("SV850", 15, 3, 21));
    servo.answer = {0x03, 0x03, 0x01, 0x02};
    // Two ticks attach the servo, so the refused replies below start from a present servo.
    polls(2);
    ASSERT_TRUE(session.state.ServoPresent);
    std::vector<bool> present;
    QObject::connect(&session.shown, &ShownServo::changed,
                     [this, &present] { present.push_back(session.state.ServoPresent); });

    // A reply with accepted byte 0x00 counts as no servo.
    servo.accepted = 0x00;
    polls(3);

    // Three refused ticks notify the view once and log one removal: only the change from present
    // to absent is reported.
    EXPECT_EQ(present, std::vector<bool>{false});
    EXPECT_EQ(appended, (QStringList{"Servo plug-in!", "Servo remove!"}));
    // UPF stays allowed with no servo, as in the Kind850 test.
    EXPECT_TRUE(UpfAllowed(session.state));
}

TEST_F(ServoPollTest, Kind855FillsItsOwnPageAndClosesTheGate)
{
    const auto block = block850("SV855", 7, 3, 21);
    servo.put(0, block);
    // An answer starting 0x04 is kind 855, whose identity goes to page cxtbsht4.
    servo.answer = {0x04, 0x01, 0x01, 0x2A};
    // Starts true, to show that a kind 855 servo clears the date gate.
    session.state.ProductionDateOk = true;

    polls(2);

    EXPECT_EQ(appended, QStringList{"Servo plug-in!"});
    EXPECT_EQ(session.shown.activePage(), EditorPage::cxtbsht4);
    // Date 7/3/21 appears as 2021/3/7, and firmware V01012A comes from the answer bytes 0x01, 0x01
    // and 0x2A.
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht4), (ShownIdentity{"SV855", "2021/3/7", "V01012A"}));
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1), ShownIdentity{});
    EXPECT_FALSE(session.state.ProductionDateOk);
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0].kind, 855);
    EXPECT_EQ(display.shown[0].bytes, block);
}

TEST_F(ServoPollTest, Kind438IsFoundOnTheAlternateQueryAndReadsBothRecords)
{
    // Thirteen bytes to be read from kIdentity438Address, with a zero-padded name field.
    const std::vector<std::uint8_t> identity = {'S', 'V', '4', '3', '8', 0, 0, 0, 0x2A, 0x6F, 1, 2, 0};
    std::vector<std::uint8_t> record(kRecord438Length);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0x30 + i);
    servo.put(kRecord438Address, record); // 0x55A7..0x55BC; the identity at 0x55AA overlays it
    servo.put(kIdentity438Address, identity);
    // Taken after both puts, so the expected record includes the identity bytes that overlay it.
    std::vector<std::uint8_t> expectedRecord(servo.memory.begin() + kRecord438Address,
                                             servo.memory.begin() + kRecord438Address + kRecord438Length);
    servo.answer = {0xA5, 0x01, 0x00, 0x00};
    // Starts true, so the false result below shows that it was cleared.
    session.state.ProductionDateOk = true;

    polls(4);

    // The first 0xFE query finds the servo, and the poll keeps sending 0xFE afterwards.
    EXPECT_EQ(queryVariants(), (std::vector<std::uint8_t>{0x04, 0xFE, 0xFE, 0xFE}));
    EXPECT_EQ(session.state.ServoKind, kKind438);
    EXPECT_EQ(appended, QStringList{"Servo plug-in!"});
    // The identity comes first (13 bytes at 0x55AA), then the 22-byte record at 0x55A7, which ends
    // at 0x55BC.
    EXPECT_EQ(memoryReads(), (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0x55AA, 13}, {0x55A7, 22}}));
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1), (ShownIdentity{"SV438", "2021/3/15", "V0102"}));
    // A new servo never inherits the previous one's date gate; kind 438 has no date gate of its own.
    EXPECT_FALSE(session.state.ProductionDateOk);
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0].kind, 438);
    EXPECT_EQ(display.shown[0].bytes, expectedRecord);
}

TEST_F(ServoPollTest, AttachmentWithoutIdentityReadsNothingAndIsNotRetried)
{
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> answer;
        QStringList appended;
    };
    // Neither answer leads to an identity read; only the second is logged as a plug-in.
    const Case cases[] = {
        {"438 with byte 6 not 1", {0xA5, 0x02, 0x00, 0x00}, {}},
        {"438 with byte 7 of 1", {0xA5, 0x03, 0x01, 0x07}, {"Servo plug-in!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appended.clear();
        wire.written.clear();
        session.shown.clearIdentities();
        // Fresh state for each row, so the first row's presence does not carry into the second.
        session.state = LinkState{};
        session.state.AdapterReady = true;
        session.state.EditorMatchesServo = true; // the previous servo's values
        servo.answer = c.answer;

        // Five ticks show that no read is tried while the servo stays attached.
        polls(5);

        EXPECT_TRUE(session.state.ServoPresent);
        EXPECT_EQ(appended, c.appended);
        EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1), ShownIdentity{});
        EXPECT_TRUE(memoryReads().empty());
        EXPECT_TRUE(display.shown.empty());
        EXPECT_FALSE(session.state.EditorMatchesServo) << "the editor still holds the previous servo's values";
    }
}

// Logged once per attachment when the identity or parameter read fails; the retry test checks that
// it appears again only after a removal.
const QString kIdentityRetry =
    QStringLiteral("Can't read the new servo's identity and parameters: trying again while it stays attached.");

TEST_F(ServoPollTest, AFailedIdentityReadIsTriedAgainUntilItSucceeds)
{
    std::vector<std::uint8_t> identity438 = {'S', 'V', '4', '3', '8', 0, 0, 0, 0x2A, 0x6F, 1, 2, 0};
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> answer;
        std::optional<std::size_t> refusedAddress; // none: every read is refused
        std::int32_t shownKind;
        QString firmware;  // on the kind's page
        QString firstPageName;
        // Memory reads per failed tick: 2 for the 438 record row, where the identity read is
        // served before the record read is refused.
        std::size_t readsPerFailedTry;
    };
    const Case cases[] = {
        {"850", {0x03, 0x03, 0x01, 0x02}, std::nullopt, 850, "V030102", "SV850", 1},
        {"855", {0x04, 0x01, 0x01, 0x2A}, std::nullopt, 855, "V01012A", "", 1},
        {"438 identity", {0xA5, 0x01, 0x00, 0x00}, kIdentity438Address, 438, "V0102", "SV438", 1},
        {"438 record", {0xA5, 0x01, 0x00, 0x00}, kRecord438Address, 438, "V0102", "SV438", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appended.clear();
        display.shown.clear();
        session.shown.clearIdentities();
        session.state = LinkState{};
        session.state.AdapterReady = true;
        session.state.EditorMatchesServo = true; // the previous servo's values
        // Zeroes memory so one row's data cannot leak into the next.
        servo.memory.assign(0x10000, 0);
        servo.put(0, block850("SV850", 15, 3, 21));
        servo.put(kIdentity438Address, identity438);
        servo.answer = c.answer;
        // No refused address means every read is refused; otherwise only reads at that address
        // are.
        servo.refuseMemoryReads = !c.refusedAddress;
        servo.refuseReadsAt = c.refusedAddress;

        // Five failing ticks bring the servo in and log the retry message; clearing the written
        // frames then leaves the count below covering three ticks only.
        polls(5);
        wire.written.clear();
        polls(3);

        EXPECT_EQ(appended, (QStringList{"Servo plug-in!", kIdentityRetry})) << "one line, the first time";
        // Three ticks times readsPerFailedTry: 3 for the single-read rows, 6 for the 438 record
        // row.
        EXPECT_EQ(memoryReads().size(), 3 * c.readsPerFailedTry) << "one try on every poll";
        EXPECT_TRUE(display.shown.empty());
        EXPECT_FALSE(session.state.EditorMatchesServo);

        servo.refuseMemoryReads = false;
        servo.refuseReadsAt.reset();
        // One tick succeeds, and the next three read nothing.
        polls(1);
        wire.written.clear();
        polls(3);

        EXPECT_EQ(appended, (QStringList{"Servo plug-in!", kIdentityRetry}));
        EXPECT_TRUE(memoryReads().empty()) << "no more reads once it succeeded";
        ASSERT_EQ(display.shown.size(), 1u);
        EXPECT_EQ(display.shown[0].kind, c.shownKind);
        EXPECT_TRUE(session.state.EditorMatchesServo);
        // In these rows, kind 855 keeps its identity on page cxtbsht4 and the other kinds keep
        // theirs on cxtbsht1.
        const EditorPage page = c.shownKind == 855 ? EditorPage::cxtbsht4 : EditorPage::cxtbsht1;
        EXPECT_EQ(session.shown.identity(page).firmware, c.firmware);
        // The 855 row expects an empty name on cxtbsht1, since its identity went to the other
        // page.
        EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1).name, c.firstPageName);

        servo.attached = false; // removed and attached again, still failing: told again
        polls(2);
        servo.attached = true;
        servo.refuseMemoryReads = true;
        polls(2);
        EXPECT_EQ(appended, (QStringList{"Servo plug-in!", kIdentityRetry, "Servo remove!", "Servo plug-in!",
                                         kIdentityRetry}));
        servo.refuseMemoryReads = false;
    }
}

TEST_F(ServoPollTest, ARetryKeepsTheValuesTheUserPutIntoTheEditor)
{
    servo.put(0, block850("SV850", 15, 3, 21));
    servo.answer = {0x03, 0x03, 0x01, 0x02};
    // The first tick's read is refused, so the identity is tried again on the next tick.
    servo.refuseMemoryReads = true;
    polls(1);
    session.state.EditorMatchesServo = true; // a Read or an Open while the poll kept failing
    servo.refuseMemoryReads = false;

    // This tick reads the identity, but with EditorMatchesServo already true no parameters are
    // expected to be shown.
    polls(1);

    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1).name, "SV850");
    EXPECT_EQ(session.state.ServoNameText, "SV850");
    EXPECT_TRUE(display.shown.empty());
    polls(1);
    // One refused read plus two served ones, the block's two parts.
    EXPECT_EQ(memoryReads().size(), 3u) << "the failed try and the one that succeeded";
}

TEST_F(ServoPollTest, FailedExchangeLeavesPollBusy)
{
    servo.attached = false;
    // Fails the first write: PollBusy stays set, yet the phase still advances to 1.
    wire.failWriteAt = 0;
    poll.tmr1Timer();
    EXPECT_TRUE(session.state.PollBusy);
    EXPECT_EQ(session.state.PollPhase, 1);

    wire.failWriteAt.reset();
    // Now the write succeeds and the read fails; the read is recorded with a 1000 ms timeout.
    wire.failNextRead();
    poll.tmr1Timer();
    EXPECT_TRUE(session.state.PollBusy);
    EXPECT_EQ(wire.readTimeouts, std::vector<std::chrono::milliseconds>{1000ms});

    // A complete exchange clears PollBusy even though the earlier ticks left it set.
    poll.tmr1Timer();
    EXPECT_FALSE(session.state.PollBusy);

    // With the adapter not ready, a tick clears a stale PollBusy and writes no frame.
    session.state.AdapterReady = false;
    session.state.PollBusy = true;
    const auto frames = wire.written.size();
    poll.tmr1Timer();
    EXPECT_FALSE(session.state.PollBusy);
    EXPECT_EQ(wire.written.size(), frames);
}

TEST_F(ServoPollTest, ProductionDateGateWithoutDisplay)
{
    struct Case {
        std::uint8_t day, month, year;
        bool ok;
    };
    // Rows give day, month and year: 30/4/20 and 31/6/21 keep the gate shut, while 1/5/20 opens
    // it.
    const Case cases[] = {{30, 4, 20, false}, {1, 5, 20, true}, {31, 6, 21, false}};
    for (const auto& c : cases) {
        // A poll without a display, built for each row on the shared session; the fixture's poll
        // is never ticked here.
        ServoPoll bare{session, nullptr};
        session.state = LinkState{};
        session.state.AdapterReady = true;
        // Starts at the opposite value, so each row proves that the tick set it.
        session.state.ProductionDateOk = !c.ok;
        servo.put(0, block850("A", c.day, c.month, c.year));
        servo.answer = {0x03, 0x03, 0x01, 0x02};

        bare.tmr1Timer();

        EXPECT_EQ(session.state.ProductionDateOk, c.ok) << int{c.month} << "/" << int{c.day};
        // The identity is still shown when there is no display.
        EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1).name, "A");
    }
    // The fixture's display stays empty because only the bare polls ran.
    EXPECT_TRUE(display.shown.empty());
}

// A servo whose identity cannot be read never opens its gates with the previous servo's date.
TEST_F(ServoPollTest, ANewServoDoesNotInheritThePreviousDateGate)
{
    session.state = LinkState{};
    session.state.AdapterReady = true;
    session.state.ProductionDateOk = true;  // the previous servo's
    servo.put(0, block850("SV850", 15, 3, 21));
    servo.answer = {0x03, 0x03, 0x01, 0x02};
    // Every memory read is refused, so the new servo's date is never read.
    servo.refuseMemoryReads = true;

    polls(2);

    // The kind comes from the version answer alone.
    EXPECT_EQ(session.state.ServoKind, kKind850);
    EXPECT_FALSE(session.state.ProductionDateOk);
    // With the servo present but its date unread, both Default and UPF are refused, unlike the
    // absent case, where UPF stays allowed.
    EXPECT_FALSE(DefaultAllowed(session.state));
    EXPECT_FALSE(UpfAllowed(session.state));
}

}  // namespace
