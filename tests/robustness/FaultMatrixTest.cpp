// Every command against every fault, injected at every report of the command's exchange. The
// fault-free run of a command is its reference: a faulted run is the same up to the faulted report,
// so the log must be the reference's lines up to there followed by the command's own line for that
// failure. Each cell also keeps the shared step rules (nothing sent after the failure but what may
// follow it, bounded waits, no boot data before an answered key exchange), leaves the servo's memory
// as it was, as the reference wrote it, or written up to the chunks the adapter carried out before
// the fault (and then says so in the log), leaves the state a later command needs, and a Read once
// the fault is gone succeeds.

#include "UntrustedRig.h"

#include "files/SvcFormat.h"
#include "firmware/FirmwareFile.h"
#include "params/commands/KindParameters.h"
#include "sim/AdapterReplies.h"
#include "text/TextLines.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string_view>
#include <tuple>

namespace {

enum class FaultKind { Refused, ErrorByte, Short, NoReply, Garbage, Unplug, Swapped };

struct FaultInfo {
    FaultKind kind;
    const char* name;
    bool exactLog;  // whether the reply's effect is known, so the log can be told exactly
};

constexpr FaultInfo kFaults[] = {
    {FaultKind::Refused, "refused", true},  {FaultKind::ErrorByte, "error byte", true},
    {FaultKind::Short, "short reply", true}, {FaultKind::NoReply, "no reply", true},
    {FaultKind::Garbage, "garbage", false},  {FaultKind::Unplug, "unplug", true},
    {FaultKind::Swapped, "servo swapped", false},
};

// The faultless wire, or one fault at the `at`-th report from the moment it is armed.
class MatrixWire final : public Wire {
public:
    using Wire::Wire;

    void arm(FaultKind fault, std::size_t at)
    {
        fault_ = fault;
        at_ = at;
        seen_ = 0;
    }

    std::size_t arrange(unsigned generation) override
    {
        if (log) logAt.push_back(log->lines());
        if (!fault_ || seen_++ != at_) return kReportSize;
        const bool reaches = live(generation);
        switch (*fault_) {
        case FaultKind::Refused: if (reaches) adapter().injectFault(Fault::Refused); break;
        case FaultKind::ErrorByte: if (reaches) adapter().injectFault(Fault::ErrorByte); break;
        case FaultKind::Short: return 1;  // only the report ID arrives
        case FaultKind::NoReply: if (reaches) adapter().injectFault(Fault::NoReply); break;
        case FaultKind::Garbage: if (reaches) adapter().injectReply(garbage()); break;
        case FaultKind::Unplug: if (reaches) adapter().injectFault(Fault::Unplug); break;
        case FaultKind::Swapped: adapter().setServo(adapter().servoKind() == kKind855 ? kKind850 : kKind855); break;
        }
        return kReportSize;
    }

    const MessageLog* log = nullptr;
    std::vector<QStringList> logAt;  // the log as each report went out

private:
    // Accepted, no error, and nonsense in every data byte.
    static AdapterReport garbage()
    {
        AdapterReport reply;
        for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
        reply[1] = 0x01;
        reply[2] = 0x00;
        return reply;
    }

    std::optional<FaultKind> fault_;
    std::size_t at_ = 0;
    std::size_t seen_ = 0;
};

void Attach(UntrustedRig& rig)
{
    rig.sim.plugIn();
    // A kind-438 servo answers only the alternate query, which the poll sends every other time.
    for (int i = 0; i < 3 && !rig.session.state.ServoPresent; ++i) rig.poll.tmr1Timer();
}

// Every byte of a block changed, so that a write of it can be told from the servo's own bytes.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> block)
{
    for (auto& byte : block) byte ^= 0x01;
    return block;
}

// Attached, with the editor holding other values than the servo.
void AttachWithOtherValues(UntrustedRig& rig)
{
    Attach(rig);
    const auto block = rig.adapter->servo()->read(kBlockAddress, kBlockLength);
    if (block) rig.blocks.ShowParameters(rig.session.state.ServoKind, Changed(*block).data());
}

struct Command {
    const char* name;
    Step step;
    void (*setup)(UntrustedRig&);
    bool engineeringFile;  // the open dialog answers with an engineering file for the servo
    bool writes = false;   // the fault-free run changes the servo's memory
};

// Built on first use: the shared steps are another file's statics.
const std::vector<Command>& Commands()
{
    static const Step shiftRead{"Shift+Read",
                                [](UntrustedRig& r) { r.commands.read(ReadMode::HighLevel); },
                                kSteps[3].failureLine,
                                {}};
    static const Step shiftWrite{"Shift+Write",
                                 [](UntrustedRig& r) { r.commands.writeEngineering(); },
                                 {{cmdWriteMemory, "Error 507:Can't write parameter!"}},
                                 {}};
    static const std::vector<Command> commands = {
        {"presence and handshake", PlugInStep(), [](UntrustedRig&) {}, false},
        {"poll identity", kSteps[2], [](UntrustedRig& r) { r.sim.plugIn(); }, false},
        {"Read", kSteps[3], Attach, false},
        {"Write", kSteps[4], AttachWithOtherValues, false, true},
        {"Default", kSteps[5], Attach, false},
        {"Shift+Read", shiftRead, Attach, false},
        {"Shift+Write", shiftWrite, Attach, true, true},
        {"UPF", UpdateStep(), Attach, false},
    };
    return commands;
}

// An engineering file for the servo, under its own name, with other bytes than it holds.
QString EngineeringFileFor(UntrustedRig& rig, const QTemporaryDir& dir)
{
    const auto block = rig.adapter->servo()->read(kBlockAddress, kBlockLength);
    if (!block) return {};
    SvcPlaintext plaintext = BuildSvcPlaintext(rig.session.state.ServoNameText, Changed(*block));
    rig.xs1.AESEncBuf(plaintext.data(), kSvcSize, plaintext.data(), kDefaultHighLevelKey.key.data(),
                      kDefaultHighLevelKey.iv.data());
    const QString path = dir.filePath(QStringLiteral("servo.svc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(plaintext.data()), kSvcSize);
    return path;
}

// The lines before the update's own last line when a boot data frame's reply is refused, frame by
// frame, worked out from the firmware text: a refused reply reads as 0x00, which an erase frame
// takes as an erase error and a write frame as a write error unless its checksum is 0x00 (nullopt:
// such a reply cannot be told from the right one).
std::vector<std::optional<QStringList>> BootFrameFailures(const QString& plainText)
{
    QFile file(plainText);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    const FirmwareFile firmware = ParseFirmware(splitLines(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
    std::vector<std::optional<QStringList>> frames;
    for (std::size_t j = 1; j < firmware.lines.size(); ++j) {
        const FirmwareLine& line = firmware.lines[j];
        if (line.erase) frames.push_back(QStringList{QStringLiteral("Error Update-02 Erase error.")});
        if (!line.record) continue;
        if (line.record->checksum == 0x00) frames.push_back(std::nullopt);
        else
            frames.push_back(QStringList{QStringLiteral("Error Update-02 Write error."),
                                         QStringLiteral("-->0x00 at %1 line").arg(j)});
    }
    return frames;
}

// Whether `now` is `before` with the first whole chunks of a write taken from `written`: the chunks
// the adapter carried out before a fault stay done, and nothing else may change.
bool WrittenUpToAChunk(const std::optional<std::vector<std::uint8_t>>& now,
                       const std::optional<std::vector<std::uint8_t>>& before,
                       const std::optional<std::vector<std::uint8_t>>& written)
{
    if (!now || !before || !written) return now == before || now == written;
    for (std::size_t boundary = 0;; boundary += sim::kDataMax) {
        boundary = std::min(boundary, now->size());
        const auto split = static_cast<std::ptrdiff_t>(boundary);
        if (std::equal(now->begin(), now->begin() + split, written->begin())
            && std::equal(now->begin() + split, now->end(), before->begin() + split))
            return true;
        if (boundary == now->size()) return false;
    }
}

struct Cell {
    std::unique_ptr<UntrustedRig> rig;
    MatrixWire* wire = nullptr;
    WorkingBlock blockBefore{};
    UntrustedRig::ServoMemory memoryBefore;
};

Cell Prepare(const Command& command, const QString& firmware, const QTemporaryDir& dir)
{
    Cell cell;
    cell.rig = std::make_unique<UntrustedRig>(SimulatedAdapterConfig{}, firmware, [&cell](SimulatedAdapter& adapter) {
        auto wire = std::make_unique<MatrixWire>(adapter);
        cell.wire = wire.get();
        return wire;
    });
    UntrustedRig& rig = *cell.rig;
    command.setup(rig);
    if (command.engineeringFile) rig.dlgOpen1.answer = EngineeringFileFor(rig, dir);
    rig.session.cxm1.clear();
    cell.wire->log = &rig.session.cxm1;
    cell.blockBefore = rig.workingBlock;
    cell.memoryBefore = rig.servoMemory();
    return cell;
}

// The fault-free run of a command: how many reports it sends, its log, the log as each report goes
// out, and what it leaves behind.
struct Reference {
    std::vector<Exchange> exchanges;
    std::vector<QStringList> logAt;
    QStringList log;
    WorkingBlock block{};
    UntrustedRig::ServoMemory memory;
    bool adapterReady = false;
    bool timerActive = false;
};

Reference RunReference(const Command& command, const QString& firmware, const QTemporaryDir& dir)
{
    Cell cell = Prepare(command, firmware, dir);
    UntrustedRig& rig = *cell.rig;
    const StepOutcome outcome = RunAndCheckStep(rig, command.step);
    for (const std::string& violation : outcome.violations) ADD_FAILURE() << violation;
    Reference reference;
    reference.exchanges = cell.wire->exchanges;
    reference.logAt = cell.wire->logAt;
    reference.log = rig.session.cxm1.lines();
    reference.block = rig.workingBlock;
    reference.memory = rig.servoMemory();
    reference.adapterReady = rig.session.state.AdapterReady;
    reference.timerActive = rig.poll.tmr1.isActive();
    return reference;
}

// Brings the rig back once the fault is gone, as the user would: the adapter plugged in again
// after an unplug or a failed handshake, the servo detected again.
void Recover(UntrustedRig& rig)
{
    DeliverNotifications();
    if (!rig.session.state.AdapterReady) {
        rig.sim.unplug();
        DeliverNotifications();
    }
    Attach(rig);
    // An update cut short after its erase left the servo without a program: flashed again with the
    // same file, as the log told, it answers again.
    if (rig.adapter->bootLoader().programMissing()) {
        rig.upf.update();
        Attach(rig);
    }
}

// The lines the command ends with once the reply at `at` is refused; nullopt when they cannot be told.
std::optional<QStringList> FailureEnd(const Command& command, const std::vector<Exchange>& exchanges, std::size_t at,
                                      const std::vector<std::optional<QStringList>>& bootFrames)
{
    const Exchange& faulted = exchanges[at];
    const auto line = command.step.failureLine.find(faulted.command);
    if (line == command.step.failureLine.end()) return std::nullopt;
    if (line->second.isEmpty()) return QStringList{};
    if (AcceptedWriteChunkBefore(exchanges, at)) return QStringList{line->second, PartlyWrittenLine(line->second)};
    if (faulted.command != cmdBootData) return QStringList{line->second};
    const auto frame = static_cast<std::size_t>(std::count_if(
        exchanges.begin(), exchanges.begin() + static_cast<std::ptrdiff_t>(at),
        [](const Exchange& e) { return e.command == cmdBootData; }));
    if (frame >= bootFrames.size() || !bootFrames[frame]) return std::nullopt;
    return *bootFrames[frame] + QStringList{line->second};
}

// Returns whether the cell's log was told exactly.
bool RunCell(const Command& command, const FaultInfo& fault, std::size_t at, const Reference& reference,
             const QString& firmware, const QTemporaryDir& dir, const std::vector<std::optional<QStringList>>& bootFrames)
{
    Cell cell = Prepare(command, firmware, dir);
    UntrustedRig& rig = *cell.rig;
    cell.wire->arm(fault.kind, at);

    const StepOutcome outcome = RunAndCheckStep(rig, command.step);
    for (const std::string& violation : outcome.violations) ADD_FAILURE() << violation;

    const auto& exchanges = cell.wire->exchanges;
    if (exchanges.size() <= at) {
        ADD_FAILURE() << "the faulted report was never sent";
        return false;
    }
    const Exchange& faulted = exchanges[at];
    const QStringList log = WithoutProgramLine(rig.session.cxm1.lines());
    const QStringList& upToFault = reference.logAt[at];
    bool told = false;
    if (fault.exactLog && MustFail(faulted)) {
        const std::optional<QStringList> end = FailureEnd(command, exchanges, at, bootFrames);
        if (end && command.step.failureLine.at(faulted.command).isEmpty()) {
            EXPECT_EQ(log.mid(0, upToFault.size()), upToFault);  // the poll logs nothing of its own
        } else if (end) {
            EXPECT_EQ(log, upToFault + *end);
            told = true;
        }
    } else if (fault.exactLog) {
        EXPECT_EQ(log, reference.log) << "a reply the command takes as it is";
        told = true;
    }

    // Nothing half-written in silence: the servo holds what it held, what the fault-free run wrote, or
    // that up to the chunks carried out before the fault, and the last only with the line that says
    // so. A reply cut to its report ID reads as a refusal: after a first chunk the adapter carried out
    // anyway, the program cannot know. Garbage taken as the servo's bytes, or another servo, may
    // rightly change them.
    const bool lineShown = std::any_of(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("The servo may now hold part"));
    });
    EXPECT_EQ(lineShown, MustFail(faulted) && AcceptedWriteChunkBefore(exchanges, at))
        << "the line follows exactly the writes the adapter accepted part of";
    if (fault.exactLog) {
        const auto memory = rig.servoMemory();
        const bool cutFirstChunk = fault.kind == FaultKind::Short && faulted.command == cmdWriteMemory && !lineShown;
        for (const auto& [now, before, written] : {std::tie(memory.first, cell.memoryBefore.first, reference.memory.first),
                                                   std::tie(memory.second, cell.memoryBefore.second, reference.memory.second)}) {
            EXPECT_TRUE(WrittenUpToAChunk(now, before, written));
            const bool partly = now != before && now != written;
            EXPECT_TRUE(lineShown || !partly || cutFirstChunk) << "a partly written block, and nothing in the log says so";
        }
        EXPECT_TRUE(rig.workingBlock == cell.blockBefore || rig.workingBlock == reference.block);
    }
    // A poll whose query got no reply leaves PollBusy set until a later poll completes.
    const bool pollLeftBusy = command.step.run == kSteps[2].run && faulted.command == cmdVersion && !faulted.delivered;
    EXPECT_EQ(rig.session.state.PollBusy, pollLeftBusy);
    DeliverNotifications();
    if (fault.kind == FaultKind::Unplug) {
        EXPECT_FALSE(rig.session.state.AdapterReady);
    } else if (fault.exactLog && command.step.run != PlugInStep().run) {
        EXPECT_EQ(rig.session.state.AdapterReady, reference.adapterReady);
        // An update aborted in the transfer leaves the poll stopped until the adapter arrives again.
        const bool aborted = command.step.run == UpdateStep().run && !log.isEmpty()
                             && log.last() == QStringLiteral("Error Update,please check connect.");
        EXPECT_EQ(rig.poll.tmr1.isActive(), reference.timerActive && !aborted);
    }

    // The fault gone, a Read works.
    Recover(rig);
    rig.session.cxm1.clear();
    rig.commands.read();
    EXPECT_EQ(rig.session.cxm1.lines().value(rig.session.cxm1.lines().size() - 1), QStringLiteral("Success read parameter!"));
    return told;
}

TEST(FaultMatrix, EveryCommandEveryFaultEveryReport)
{
    EnsureApplication();
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = PackedFirmware(dir);
    ASSERT_FALSE(firmware.isEmpty());

    const auto bootFrames = BootFrameFailures(dir.filePath(QStringLiteral("fw.txt")));
    ASSERT_FALSE(bootFrames.empty());
    std::size_t cells = 0;
    std::size_t told = 0;
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        const Reference reference = RunReference(command, firmware, dir);
        ASSERT_FALSE(reference.exchanges.empty());
        ASSERT_EQ(reference.memory != Prepare(command, firmware, dir).memoryBefore, command.writes)
            << "the reference must write other bytes, or a half-written block could not be seen";
        ASSERT_EQ(reference.logAt.size(), reference.exchanges.size());
        for (const FaultInfo& fault : kFaults) {
            for (std::size_t at = 0; at < reference.exchanges.size(); ++at) {
                SCOPED_TRACE(::testing::Message() << fault.name << " at report " << at);
                told += RunCell(command, fault, at, reference, firmware, dir, bootFrames) ? 1 : 0;
                ++cells;
            }
        }
        std::cout << command.name << ": " << reference.exchanges.size() << " reports x " << std::size(kFaults)
                  << " faults\n";
    }
    std::cout << "fault matrix: " << cells << " cells, " << told << " of them with the whole log told exactly\n";
}

}  // namespace
