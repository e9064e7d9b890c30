/*
 * Drives AdapterPresence through a FakeController and scripted FakeWire and checks what each
 * plug-in, unplug or retry leaves behind. Arrival events lead to a check-out, then a handshake of
 * written reports answered one reply per write. The outcome lands in the session's flags, its
 * shown status and labels, its message log and the timer tmr1. Covered: handshake results, foreign
 * devices, unplugging, repeated arrivals, refused check-outs with their log lines, and the poll
 * that retries an adapter another program holds.
 */
#include "link/AdapterPresence.h"
#include "link/core/FakeHid.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kInfoLine = QStringLiteral("Info:Servo Adapter 1.2");
const QString kPlugIn = QStringLiteral("Adapter plug-in!");
const QString kRemove = QStringLiteral("Adapter remove!");

// A 32-byte block with `state` in byte 0 and distinct filler in the rest, so a test can see the
// whole block written back unchanged.
std::vector<std::uint8_t> stateBlock(std::uint8_t state)
{
    std::vector<std::uint8_t> block(32);
    for (std::size_t i = 1; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0xA0 + i); // opaque
    block[0] = state;
    return block;
}

// An adapter presence on a scripted wire, with every appended log line recorded.
struct PresenceRig {
    // The application object must exist before the timer is used. The start-up line is appended
    // before the connection, so it reaches cxm1 but not `appended`. The handshake table shows a
    // success leaving only its own lines in cxm1 while a failure keeps this one.
    PresenceRig()
    {
        EnsureCoreApplication();
        tmr1.setInterval(300);
        session.cxm1.append(QStringLiteral("start-up line"));
        QObject::connect(&session.cxm1, &MessageLog::appended, [this](const QString& line) { appended.append(line); });
    }

    // Declaration order is construction order: the wire precedes the controller that refers to it,
    // and presence comes last because it refers to session, jv1 and tmr1.
    FakeWire wire;
    FakeController jv1{wire};
    RecordingSleeper sleeper;
    Session session{sleeper};
    QTimer tmr1;
    AdapterPresence presence{session, jv1, tmr1};
    QStringList appended;
};

class AdapterPresenceTest : public ::testing::Test, protected PresenceRig {
protected:
    // Queues the reply to the next write: accepted byte 0x01, error byte 0x00, and a state block
    // carrying `state`.
    void answerState(std::uint8_t state) { wire.reply(0x01, 0x00, stateBlock(state)); }
    // A state of 0x01 completes the handshake at once, as the "ready at once" case shows; written
    // frames and log lines are then cleared so later checks see only what follows.
    void becomeReady()
    {
        answerState(0x01);
        jv1.plugIn();
        ASSERT_TRUE(session.state.AdapterReady);
        wire.written.clear();
        appended.clear();
    }
    // Fills name, date and firmware on both pages so a test can tell whether they get cleared.
    void showIdentity()
    {
        for (const EditorPage page : {EditorPage::cxtbsht1, EditorPage::cxtbsht4}) {
            session.shown.setName(page, QStringLiteral("X"));
            session.shown.setProductionDate(page, QStringLiteral("2021/1/1"));
            session.shown.setFirmware(page, QStringLiteral("V010101"));
        }
    }
    void expectBareLabels() const
    {
        for (const EditorPage page : {EditorPage::cxtbsht1, EditorPage::cxtbsht4})
            EXPECT_EQ(session.shown.identity(page), ShownIdentity{});
    }
};

// Each case scripts the replies, then checks frames written, flags, shown status, timer, log lines
// and sleeps against one plug-in.
TEST(AdapterHandshake, Cases)
{
    // The frame every handshake writes first; its bytes are compared as they stand.
    const AdapterReport readState = [] {
        AdapterReport r{};
        r[0] = 0x04, r[1] = 0x91, r[4] = 0x20;
        return r;
    }();
    struct Case {
        const char* name;
        std::vector<FakeWire::Reply> replies;
        // Expected writes, which also equals the expected number of sleeps.
        std::size_t frames;
        bool ready;
        QStringList appended;
    };
    const auto stateReply = [](std::uint8_t state) { return MakeReply(0x01, 0x00, stateBlock(state)); };
    // In "initialising write refused" the third reply is scripted but never used: the refusal ends
    // the handshake after two frames.
    const Case cases[] = {
        {"ready at once", {stateReply(0x01)}, 1, true, {kInfoLine, kPlugIn}},
        {"initialised", {stateReply(0x00), MakeReply(0x01, 0, {}), stateReply(0x01)}, 3, true,
         {QStringLiteral("Initial read parameter!"), kInfoLine, kPlugIn}},
        {"unknown state", {stateReply(0x02)}, 1, false, {kHandshakeFailedLine}},
        {"still uninitialised", {stateReply(0x00), MakeReply(0x01, 0, {}), stateReply(0x00)}, 3, false,
         {kHandshakeFailedLine}},
        {"state read refused", {MakeReply(0x00, 0x00, stateBlock(0x01))}, 1, false, {kHandshakeFailedLine}},
        {"state read error byte", {MakeReply(0x01, 0x03, stateBlock(0x01))}, 1, false, {kHandshakeFailedLine}},
        {"state read times out", {std::nullopt}, 1, false, {kHandshakeFailedLine}},
        {"initialising write refused", {stateReply(0x00), MakeReply(0x00, 0, {}), stateReply(0x01)}, 2, false,
         {kHandshakeFailedLine}},
        {"second read times out", {stateReply(0x00), MakeReply(0x01, 0, {}), std::nullopt}, 3, false,
         {kHandshakeFailedLine}},
    };
    // Each case gets its own rig, so no state or reply carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresenceRig rig;
        // Replies are consumed in order, one per write; a nullopt makes that write's read fail.
        rig.wire.replies.assign(c.replies.begin(), c.replies.end());

        rig.jv1.plugIn();

        const auto& s = rig.session;
        const auto& caseWire = rig.wire;
        ASSERT_EQ(caseWire.written.size(), c.frames);
        EXPECT_EQ(caseWire.written[0], readState);
        // Any handshake that reaches a second frame has read state 0x00, and that frame carries
        // the whole block read, placed from byte 5.
        if (c.frames >= 2) {
            AdapterReport init{};
            init[0] = 0x04, init[1] = 0x90, init[2] = 0x01, init[3] = 0x00, init[4] = 0x20;
            const auto block = stateBlock(0x00);
            std::copy(block.begin(), block.end(), init.begin() + 5);
            EXPECT_EQ(caseWire.written[1], init); // the block read, written back
        }
        EXPECT_EQ(s.state.AdapterReady, c.ready);
        EXPECT_EQ(s.state.AdapterAnnounced, c.ready);
        EXPECT_TRUE(s.state.AdapterAttached);
        // The device stays checked out even after a failed handshake; only an unplug drops it.
        EXPECT_NE(s.channel.AdapterDevice, nullptr); // kept until unplugged
        EXPECT_EQ(s.shown.adapter(), c.ready ? AdapterStatus::Connected : AdapterStatus::Unusable);
        // The timer runs only after a successful handshake.
        EXPECT_EQ(rig.tmr1.isActive(), c.ready);
        EXPECT_EQ(rig.appended, c.appended);
        EXPECT_EQ(s.cxm1.lines(),
                  (c.ready ? QStringList{kInfoLine, kPlugIn} : QStringList{"start-up line", kHandshakeFailedLine}));
        // One pause per written frame.
        EXPECT_EQ(rig.sleeper.pauses.size(), c.frames);
    }
}

TEST_F(AdapterPresenceTest, OtherDevicesChangeNothing)
{
    // Arrivals with other ids must be ignored before any check-out, so nothing is written, logged
    // or marked attached.
    jv1.plugIn(0x0471, 0x13AB);
    jv1.plugIn(0x0472, 0x13AA);
    EXPECT_EQ(jv1.checkOuts, 0);
    EXPECT_TRUE(wire.written.empty());
    EXPECT_TRUE(appended.isEmpty());
    EXPECT_FALSE(session.state.AdapterAttached);
}

TEST_F(AdapterPresenceTest, UnplugOfReadyAdapterResetsButKeepsKindAndName)
{
    becomeReady();
    showIdentity();
    // Servo flags are set so that their clearing on unplug can be seen.
    session.state.ServoPresent = session.state.ServoWasPresent = true;
    session.state.ServoKind = kKind850;
    session.state.ServoNameText = "SV 850HV";

    jv1.unplug();

    EXPECT_EQ(appended, QStringList{kRemove});
    EXPECT_FALSE(session.state.AdapterReady);
    EXPECT_FALSE(session.state.AdapterAttached);
    EXPECT_FALSE(session.state.ServoPresent);
    EXPECT_FALSE(session.state.ServoWasPresent);
    EXPECT_EQ(session.channel.AdapterDevice, nullptr);
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::None);
    EXPECT_FALSE(tmr1.isActive());
    expectBareLabels();
    // The servo's kind and name outlive the unplug, unlike the presence flags.
    EXPECT_EQ(session.state.ServoKind, kKind850);
    EXPECT_EQ(session.state.ServoNameText, "SV 850HV");
    EXPECT_TRUE(wire.written.empty());
}

TEST_F(AdapterPresenceTest, UnplugAfterFailedHandshakeLogsNothing)
{
    // State 0x02 fails the handshake, as in the "unknown state" case.
    answerState(0x02);
    jv1.plugIn();
    appended.clear();
    jv1.unplug();
    EXPECT_TRUE(appended.isEmpty());
    EXPECT_EQ(session.channel.AdapterDevice, nullptr);
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::None) << "no adapter any more";
}

// A second arrival while ready does a new handshake on the device already held, with no second
// check-out, and clears the servo flags.
TEST_F(AdapterPresenceTest, FurtherArrivalReusesTheHeldAdapter)
{
    becomeReady();
    session.state.ServoPresent = session.state.ServoWasPresent = true;

    answerState(0x01);
    jv1.plugIn();
    EXPECT_EQ(jv1.checkOuts, 1);
    EXPECT_EQ(wire.written.size(), 1u); // a new handshake
    EXPECT_EQ(session.cxm1.lines(), (QStringList{kInfoLine, kPlugIn}));
    EXPECT_FALSE(session.state.ServoPresent);
    EXPECT_FALSE(session.state.ServoWasPresent);

    // A failed handshake on the held device withdraws the announcement but leaves the adapter
    // ready, polled and shown as connected.
    answerState(0x02); // its handshake fails: the announcement is withdrawn, the adapter stays ready
    appended.clear();
    jv1.plugIn();
    EXPECT_EQ(appended, QStringList{kHandshakeFailedLine});
    EXPECT_FALSE(session.state.AdapterAnnounced);
    EXPECT_TRUE(session.state.AdapterReady);
    EXPECT_TRUE(tmr1.isActive());
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::Connected);
}

// Each case sets a refusal and checks the lines logged, the status shown and whether the poll
// runs.
TEST_F(AdapterPresenceTest, FailedCheckOut)
{
    const QString cannotOpen =
        QStringLiteral("Adapter found but it cannot be opened (Input/output error): unplug the adapter and plug it in again.");
    struct Case {
        CheckOutFailure failure;
        std::string reason;
        bool announcedBefore;
        QStringList appended;
        AdapterStatus shown;
    };
    // A non-empty reason appears in parentheses in the log line; when the adapter was announced
    // before, kRemove comes first.
    const Case cases[] = {
        {CheckOutFailure::NotFound, "", false, {}, AdapterStatus::None},
        {CheckOutFailure::OtherError, "Input/output error", false, {cannotOpen}, AdapterStatus::Unusable},
        {CheckOutFailure::OtherError, "", false,
         {QStringLiteral("Adapter found but it cannot be opened: unplug the adapter and plug it in again.")},
         AdapterStatus::Unusable},
        {CheckOutFailure::PermissionDenied, "Permission denied", false, {kAccessDeniedLine}, AdapterStatus::AccessDenied},
        {CheckOutFailure::NotFound, "", true, {kRemove}, AdapterStatus::None},
        {CheckOutFailure::PermissionDenied, "", true, {kRemove, kAccessDeniedLine}, AdapterStatus::AccessDenied},
        {CheckOutFailure::OtherError, "Input/output error", true, {kRemove, cannotOpen}, AdapterStatus::Unusable},
        {CheckOutFailure::Busy, "servo-programmer (pid 812)", true,
         {kRemove, QStringLiteral("The adapter is in use by servo-programmer (pid 812): close it to use the adapter here.")},
         AdapterStatus::Unusable},
    };
    // The same rig serves every case, so each pass first resets the log record, announced flag,
    // labels, status and timer.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        appended.clear();
        session.state.AdapterAnnounced = c.announcedBefore;
        showIdentity();
        session.shown.setAdapter(AdapterStatus::Connected);
        tmr1.start();
        jv1.refuseWith = c.failure;
        jv1.refuseReason = c.reason;

        jv1.plugIn();

        EXPECT_EQ(appended, c.appended);
        EXPECT_FALSE(session.state.AdapterAttached);
        EXPECT_FALSE(session.state.AdapterReady);
        EXPECT_EQ(session.shown.adapter(), c.shown);
        // Only an adapter another program holds is tried again, on the poll's ticks.
        EXPECT_EQ(tmr1.isActive(), c.failure == CheckOutFailure::Busy);
        tmr1.stop();
        expectBareLabels();
    }
    // No case wrote a frame: a refused check-out never reaches the handshake.
    EXPECT_TRUE(wire.written.empty());

    // With the refusal cleared the same rig can still take the adapter, so no failed case left it
    // stuck.
    jv1.refuseWith = CheckOutFailure::None; // fixed and replugged
    answerState(0x01);
    jv1.plugIn();
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::Connected);
}

// OpenAdapter with nothing checked out logs the remove line and shows None; FormDestroy drops the
// held device without writing or logging.
TEST_F(AdapterPresenceTest, OpenAdapterWithoutDeviceAndFormDestroy)
{
    presence.OpenAdapter();
    EXPECT_EQ(appended, QStringList{kRemove});
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::None);

    becomeReady();
    presence.FormDestroy();
    EXPECT_EQ(session.channel.AdapterDevice, nullptr);
    EXPECT_TRUE(wire.written.empty());
    EXPECT_TRUE(appended.isEmpty());
}

// The CLI stops waiting on the holder's name; it must name this adapter's holder only while it
// is taken, and a replug after the holder closed makes the adapter ready.
TEST_F(AdapterPresenceTest, AnAdapterInUseNamesItsHolderUntilItIsTaken)
{
    jv1.refuseWith = CheckOutFailure::Busy;
    jv1.refuseReason = "servo-cli (pid 4711)";
    jv1.plugIn();
    EXPECT_EQ(session.state.AdapterHolder, "servo-cli (pid 4711)");
    EXPECT_EQ(appended, QStringList{QStringLiteral(
                            "The adapter is in use by servo-cli (pid 4711): close it to use the adapter here.")});
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::Unusable);
    EXPECT_TRUE(wire.written.empty());

    jv1.refuseWith = CheckOutFailure::None;
    answerState(0x01);
    jv1.plugIn();
    EXPECT_TRUE(session.state.AdapterReady);
    // The holder's name is cleared once the adapter is taken here.
    EXPECT_TRUE(session.state.AdapterHolder.empty());
}

// The window keeps trying while another program holds the adapter, and takes it, saying so, as
// soon as that program lets go: no replug.
TEST_F(AdapterPresenceTest, ALockedAdapterIsTakenOnThePollOnceItsHolderLetsGo)
{
    jv1.refuseWith = CheckOutFailure::Busy;
    jv1.refuseReason = "servo-cli (pid 4711)";
    jv1.plugIn();
    ASSERT_TRUE(tmr1.isActive());
    const int firstCheckOut = jv1.checkOuts;

    // A retry while still refused checks out once more but adds no log line.
    presence.retryLockedAdapter();  // still held: tried again, nothing more said
    EXPECT_EQ(jv1.checkOuts, firstCheckOut + 1);
    EXPECT_EQ(appended.size(), 1);
    EXPECT_FALSE(session.state.AdapterReady);

    jv1.refuseWith = CheckOutFailure::None;  // servo-cli ended
    answerState(0x01);
    appended.clear();
    // A zero interval lets the running timer fire on the next event pass; the loop stops after 100
    // passes so the test cannot hang.
    tmr1.setInterval(0);  // the poll's tick, at once
    for (int i = 0; i < 100 && !session.state.AdapterReady; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(session.state.AdapterReady);
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::Connected);
    EXPECT_TRUE(session.state.AdapterHolder.empty());
    // The handshake's lines come first, then the line saying the adapter was freed and taken.
    EXPECT_EQ(session.cxm1.lines(),
              (QStringList{kInfoLine, kPlugIn,
                           QStringLiteral("The adapter is free now that servo-cli (pid 4711) has let it go: taken.")}));
    EXPECT_TRUE(tmr1.isActive());  // now the detection poll's

    const int taken = jv1.checkOuts;
    // Once the adapter is held here, a retry does not check it out again.
    presence.retryLockedAdapter();  // held by us: no second check-out
    EXPECT_EQ(jv1.checkOuts, taken);
}

// A retry that finds no adapter clears the holder and stops the poll; the shown status stays
// Unusable.
TEST_F(AdapterPresenceTest, ALockedAdapterThatGoesAwayIsNoLongerTried)
{
    jv1.refuseWith = CheckOutFailure::Busy;
    jv1.refuseReason = "servo-cli (pid 4711)";
    jv1.plugIn();
    jv1.refuseWith = CheckOutFailure::NotFound;
    presence.retryLockedAdapter();
    EXPECT_TRUE(session.state.AdapterHolder.empty());
    EXPECT_FALSE(tmr1.isActive());
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::Unusable);
}

}  // namespace
