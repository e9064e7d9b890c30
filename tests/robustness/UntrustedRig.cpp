/*
 * Wraps the simulated adapter's controller and devices so that every report passes through a Wire,
 * which may fault it or cut its reply short, and records each request and reply as an Exchange. It
 * also supplies the helpers the robustness tests share: the rig that owns the adapter and its
 * wire, a packed firmware file, and the table of steps with the failure line each watched command
 * must end with. RunAndCheckStep clears the wire's record, runs one step, and then checks the
 * recorded exchanges and the log against the shared rules. It returns the violations as text for
 * the test to report.
 */
#include "UntrustedRig.h"

#include "firmware/BootProtocol.h"
#include "firmware/FirmwareMessages.h"
#include "firmware/fwpack/FirmwarePacker.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <sstream>

using namespace std::chrono_literals;

// A watched command fails when its reply never arrived, when byte 1 of the reply is zero, or when
// byte 2 is nonzero, except for cmdWriteMemory and cmdAdapterWrite, whose nonzero byte 2 alone
// does not count as a failure.
bool MustFail(const Exchange& e)
{
    // delivered is set only by a successful ReadFile, so this covers a report that was not
    // written, never read, or whose read timed out.
    if (!e.delivered) return true;
    const AdapterReport& r = *e.delivered;
    // A reply cut to its report ID has byte 1 zeroed by ReadFile, so it counts here as a refusal.
    if (r[1] == 0) return true;
    return r[2] != 0 && e.command != cmdWriteMemory && e.command != cmdAdapterWrite;
}

bool AcceptedWriteChunkBefore(const std::vector<Exchange>& exchanges, std::size_t failed)
{
    // For example, with exchanges [read, write, write] and index 2 failed, the result is true;
    // with index 1 failed it is false, because the exchange before it is not a write.
    return failed > 0 && failed < exchanges.size() && exchanges[failed].command == cmdWriteMemory
           && exchanges[failed - 1].command == cmdWriteMemory && !MustFail(exchanges[failed - 1]);
}

QString PartlyWrittenLine(const QString& failureLine)
{
    if (failureLine == QStringLiteral("Error 06:Can't write parameter!"))
        return QStringLiteral("The servo may now hold part of the new values: press Write again once the adapter "
                              "answers.");
    if (failureLine == QStringLiteral("Error 507:Can't write parameter!"))
        return QStringLiteral("The servo may now hold part of the engineering file's values: press Shift+Write "
                              "again once the adapter answers.");
    // Any other failure line has no partly-written counterpart, so the result is an empty string.
    return {};
}

// Keeps the adapter's generation from the moment of checkout and hands it to every arrange call of
// the wire.
UntrustedDevice::UntrustedDevice(std::unique_ptr<HidDevice> inner, Wire& wire)
    : ForwardingHidDevice(std::move(inner)), wire_(wire), generation_(wire.adapter().generation())
{
}

bool UntrustedDevice::WriteFile(const AdapterReport& report)
{
    // arrange runs before the report is forwarded, so a fault it injects is already in place when
    // the simulator answers; kept_ is the number of reply bytes that survive.
    kept_ = wire_.arrange(generation_);
    const bool written = ForwardingHidDevice::WriteFile(report);
    // Each report is recorded, even one that failed to go out, so exchange indices follow the
    // order of the program's requests.
    wire_.exchanges.push_back({.command = report[1], .written = written, .delivered = std::nullopt});
    awaiting_ = true;  // the boot frames read their reply whether or not the write went out
    return written;
}

bool UntrustedDevice::ReadFile(AdapterReport& report, std::chrono::milliseconds timeout)
{
    // A read is paired only with the latest write; a read with nothing pending is flagged for
    // RunAndCheckStep and fails.
    if (!awaiting_ || wire_.exchanges.empty()) {
        wire_.readWithoutRequest = true;
        return false;
    }
    // Cleared here, so a second read for the same request also counts as a read without a request.
    awaiting_ = false;
    Exchange& e = wire_.exchanges.back();
    e.read = true;
    // The timeout the program asked for is kept so that RunAndCheckStep can check it against the
    // reply limits.
    e.timeout = timeout;
    // On a failed read, delivered stays nullopt, which MustFail takes as a failure.
    if (!ForwardingHidDevice::ReadFile(report, timeout)) return false;
    wire_.patch(report);
    // Zeroes every byte from kept_ on: with kept_ = 1 only byte 0 survives, and byte 1 reads as a
    // refusal; with kReportSize nothing is zeroed.
    std::fill(report.begin() + static_cast<std::ptrdiff_t>(kept_), report.end(), std::uint8_t{0});
    e.delivered = report;
    return true;
}

UntrustedController::UntrustedController(SimulatedController& inner, Wire& wire) : inner_(inner), wire_(wire)
{
    // Forwards the inner controller's arrival and unplug signals, so the program sees them as
    // coming from this controller.
    connect(&inner_, &HidController::arrival, this, &HidController::arrival);
    connect(&inner_, &HidController::deviceUnplug, this, &HidController::deviceUnplug);
}

std::unique_ptr<HidDevice> UntrustedController::CheckOutByID(std::uint16_t vendorId, std::uint16_t productId)
{
    auto device = inner_.CheckOutByID(vendorId, productId);
    // Every device checked out is wrapped around the same wire; a failed checkout stays null.
    return device ? std::make_unique<UntrustedDevice>(std::move(device), wire_) : nullptr;
}

void DeliverNotifications()
{
    // Delivers events already posted to the queue, such as queued signal emissions, without
    // running an event loop.
    QCoreApplication::sendPostedEvents();
}

void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    // argc and argv are static because QCoreApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "untrusted_replies";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

QString PackedFirmware(const QTemporaryDir& dir)
{
    MemoryImage image;
    // Sixteen data bytes from 0x0800 take the values 0x00, 0x11, up to 0xFF when i is 15.
    for (std::uint32_t i = 0; i < 16; ++i) image[0x0800 + i] = static_cast<std::uint8_t>(0x11 * i);
    // The last record's checksum byte is 0x00, the value a boot reply that was never read leaves behind.
    image[0x0810] = 0xE7;
    const PackResult packed = PackFirmware(image, {0x08, 0x50}, "SV 850HV");
    // The file is rejected unless its text holds the one-byte record at 0x0810 with checksum 0x00,
    // so that case is always part of an update.
    if (!packed.error.empty() || packed.plainText.find(":01081000E700") == std::string::npos) return {};

    // The plain text is kept as fw.txt, which the fault matrix parses for the expected boot frame
    // lines; only the encrypted fw.sfw is returned.
    const QString plainPath = dir.filePath(QStringLiteral("fw.txt"));
    const QString path = dir.filePath(QStringLiteral("fw.sfw"));
    QFile plain(plainPath);
    if (!plain.open(QIODevice::WriteOnly)) return {};
    plain.write(packed.plainText.data(), static_cast<qint64>(packed.plainText.size()));
    plain.close();
    const FirmwareKey key = MakeFirmwareKey(kTestKeyByte);
    return TXAes().AESEncFile(plainPath.toStdString(), path.toStdString(), key.data()) ? path : QString();
}

// The comma expression makes the application exist before the SimulatedAdapter is built, and the
// wire is made around that adapter.
UntrustedRig::UntrustedRig(const SimulatedAdapterConfig& config, const QString& firmwarePath, const MakeWire& makeWire)
    : adapter((EnsureApplication(), std::make_shared<SimulatedAdapter>(config))), wire(makeWire(*adapter))
{
    sleeper.adapter = adapter.get();
    // The open dialog answers with the firmware path, and both dialogs deliver posted events while
    // they are open.
    dlgOpen1.answer = firmwarePath;
    dlgOpen1.whileOpen = DeliverNotifications;
    form2.whileOpen = DeliverNotifications;
}

UntrustedRig::ServoMemory UntrustedRig::servoMemory() const
{
    const SimulatedServo* servo = adapter->servo();
    // Without a servo both halves are empty; otherwise they are the parameter block and the
    // kind-438 record, as read from the servo.
    if (!servo) return {};
    return {servo->read(kBlockAddress, kBlockLength), servo->read(kRecord438Address, kRecord438Length)};
}

// The order is relied on: index 0 is plug-in, 1 is update, and the fault matrix takes 2 to 5 as
// poll, read, write and default. An empty failure line means that the failure is watched but no
// line is expected, and the last set lists what may still be sent after a failure.
const std::vector<Step> kSteps = {
    {"plug in", [](UntrustedRig& r) { r.sim.plugIn(); }, {{cmdAdapterRead, kHandshakeFailedLine}, {cmdAdapterWrite, kHandshakeFailedLine}}, {}},
    {"update",
     [](UntrustedRig& r) { r.upf.update(); },
     {{cmdBootEnter, "Boot Version:ERROR!"},
      {cmdBootKeyExchange, "Error Update-01 please check connect."},
      {cmdBootData, "Error Update,please check connect."}},
     {cmdBootLeave}},
    {"poll", [](UntrustedRig& r) { r.poll.tmr1Timer(); }, {{cmdVersion, ""}, {cmdReadMemory, ""}}, {}},
    {"read",
     [](UntrustedRig& r) { r.commands.read(); },
     {{cmdVersion, "Error 02:Please check connect of module!"}, {cmdReadMemory, "Error 03:Can't read parameter!"}},
     {}},
    {"write",
     [](UntrustedRig& r) {
         // An edit of each page, so that there is something to write.
         for (TrackBar* bar : {&r.editor.rztrDamping, &r.editor.rztr2}) bar->setPosition(bar->position() ^ 1);
         // XOR with 1 always moves each bar by one position, for example 10 to 11 or 11 to 10, so
         // the editor differs from the servo.
         r.commands.writeEditor();
     },
     {{cmdReadMemory, "Error 04:Can't read parameter!"}, {cmdWriteMemory, "Error 06:Can't write parameter!"}},
     {}},
    {"default",
     [](UntrustedRig& r) { r.commands.restoreDefaults(); },
     {{cmdRestoreDefaults, "Error! Can't set default!"}},
     {}},
    {"notifications", [](UntrustedRig&) { DeliverNotifications(); }, {}, {}},
};

const Step& PlugInStep()
{
    return kSteps[0];
}

const Step& UpdateStep()
{
    return kSteps[1];
}

namespace {

// Every line the program logs in these paths, from the sources.
const QStringList kKnownLines = {
    "Initial read parameter!", "Adapter plug-in!", "Adapter remove!", "Servo plug-in!", "Servo remove!",
    "Error 01:Please check connect of module!", "Error 02:Please check connect of module!",
    "Error 03:Can't read parameter!", "Success read parameter!", "Error 05:Please check connect or module",
    "Error 04:Can't read parameter!", "Error 06:Can't write parameter!", "Success write parameter!",
    "Success to default!", "Error! Can't set default!", "Error :Please check connect of module!",
    "Boot Version:ERROR!", "Boot Version is too old, Can't update.Please use v1.1 software to update.",
    "Error Update-01 please check connect.", "Error 1030:Firmware is incorrect.",
    "Error 1031:Firmware is incorrect.", "Error 1032:Firmware upgrade is terminated.",
    "Update....Don't Remove device!", "Error Update-02 Erase error.", "Error Update-02 Write error.",
    "Error Update,please check connect.", "Success Update!",
    "Adapter found but it did not answer its handshake: unplug the adapter and plug it in again.",
    "Can't read the new servo's identity and parameters: trying again while it stays attached.",
    "Nothing written: the editor still holds another servo's values. Read this servo or open a file first.",
    "Nothing written: after Default the servo's values could not be read back, so the editor may hold the old "
    "ones. Press Read first.",
    "Nothing to write: the servo holds these values",
    "High Level Read Mode!", "High Level Write Mode!", "Error 506:Can't write parameter!",
    "Error 507:Can't write parameter!", PartlyWrittenLine("Error 06:Can't write parameter!"),
    PartlyWrittenLine("Error 507:Can't write parameter!"), "Default: nothing done, no adapter is ready.",
    "A kind-760 servo was found: its parameters are not shown and it has no factory settings to restore. UPF "
    "updates its firmware; as its name is not read, UPF asks whether the file's model is right.",
    fwmsg::kCancelled, fwmsg::kProgramKept,
};

// These are the lines that tell what became of the servo's program after an aborted update.
bool ProgramLine(const QString& line)
{
    return line == fwmsg::kProgramKept || line.startsWith(QStringLiteral("The servo keeps no program until"));
}

bool KnownLine(const QString& line, const std::string& product)
{
    // Matches progress such as "37%" or a rejection such as "-->0x00 at 12 line".
    static const QRegularExpression progressOrRejection(QStringLiteral("^(\\d{1,3}%|-->0x[0-9a-f]{2} at \\d+ line)$"));
    const QString bootVersion = QStringLiteral("Boot Version:");
    // A command its servo's kind or date does not allow says so, with the reason.
    const bool gateClosed = line.startsWith(QStringLiteral("Default: nothing done. "))
                            || line.startsWith(QStringLiteral("UPF: nothing done. "));
    return kKnownLines.contains(line) || gateClosed || ProgramLine(line)
           || line == QStringLiteral("Info:") + QString::fromStdString(product)
           || progressOrRejection.match(line).hasMatch()
           || (line.startsWith(bootVersion) && line.size() == bootVersion.size() + 4);
}

std::string Hex(std::uint8_t command)
{
    std::ostringstream out;
    // The byte is widened to int so that it prints as a number; no zero padding is added, so 5
    // prints as 0x5.
    out << "0x" << std::hex << int{command};
    return out.str();
}

std::string Describe(const Exchange& e)
{
    if (!e.delivered) return Hex(e.command) + (e.written ? " with no reply" : " not written");
    return Hex(e.command) + " answered " + Hex((*e.delivered)[1]) + " " + Hex((*e.delivered)[2]);
}

}  // namespace

QStringList WithoutProgramLine(const QStringList& log)
{
    const qsizetype n = log.size();
    // Drops only the last line, and only when the line before it is kAborted: [..., kAborted,
    // kProgramKept] becomes [..., kAborted].
    if (n >= 2 && log[n - 2] == fwmsg::kAborted && ProgramLine(log[n - 1])) return log.mid(0, n - 1);
    return log;
}

StepOutcome RunAndCheckStep(UntrustedRig& rig, const Step& step)
{
    Wire& wire = *rig.wire;
    // Clearing the record first means that exchange indices count from the start of this step.
    wire.exchanges.clear();
    wire.readWithoutRequest = false;
    rig.sleeper.pauses.clear();
    const WorkingBlock blockBefore = rig.workingBlock;
    const UntrustedRig::ServoMemory memoryBefore = rig.servoMemory();
    const SimulatedServo* servoBefore = rig.adapter->servo();
    QStringList appended;  // the step's own lines: the log may hold earlier ones, or be cleared
    const QMetaObject::Connection watch = QObject::connect(
        &rig.session.cxm1, &MessageLog::appended, [&appended](const QString& line) { appended.append(line); });

    step.run(rig);
    // Disconnected before returning, because the lambda refers to a local list.
    QObject::disconnect(watch);

    StepOutcome outcome;
    const auto violated = [&outcome, &step](const std::string& what) {
        outcome.violations.push_back(std::string(step.name) + ": " + what);
    };
    // Every line of the log is checked, including those from earlier steps.
    for (const QString& line : rig.session.cxm1.lines())
        if (!KnownLine(line, rig.adapter->productName())) violated("unknown log line " + line.toStdString());
    const QStringList log = WithoutProgramLine(rig.session.cxm1.lines());
    // An update aborted in its transfer always says what became of the servo's program.
    if (log.size() == rig.session.cxm1.lines().size() && !log.isEmpty() && log.last() == fwmsg::kAborted)
        violated("an aborted update says nothing of the servo's program");
    // Only the 25 ms pause and the boot entry pause are allowed.
    for (const auto& pause : rig.sleeper.pauses)
        if (pause.duration != 25ms && pause.duration != kBootEntryPause)
            violated("a pause of " + std::to_string(pause.duration.count()) + " ms");
    if (wire.readWithoutRequest) violated("a reply read without a request");

    const auto& exchanges = wire.exchanges;
    for (const Exchange& e : exchanges) {
        if (!e.read) continue;
        // Commands numbered from cmdBootEnter to cmdBootLeave get the longer boot limit; the
        // others get kReplyTimeout.
        const bool boot = e.command >= cmdBootEnter && e.command <= cmdBootLeave;
        // A wait of zero or less, or one beyond its limit, is reported.
        if (e.timeout <= 0ms || e.timeout > (boot ? kBootReplyTimeout : kReplyTimeout))
            violated("reply wait of " + std::to_string(e.timeout.count()) + " ms for " + Hex(e.command));
    }

    // No firmware data before the boot loader has answered the key exchange.
    bool keyAnswered = false;
    for (const Exchange& e : exchanges) {
        // Only a key exchange whose reply did not fail allows later data frames.
        if (e.command == cmdBootKeyExchange && !MustFail(e)) keyAnswered = true;
        if (e.command == cmdBootData && !keyAnswered) violated("a data frame before an answered key exchange");
    }

    // Only the first failure of a watched command is judged; failures of commands the step does
    // not watch are ignored.
    const auto failed = std::find_if(exchanges.begin(), exchanges.end(), [&](const Exchange& e) {
        return step.failureLine.contains(e.command) && MustFail(e);
    });
    QString partlyWritten;
    if (failed != exchanges.end()) {
        outcome.failedCommand = failed->command;
        for (auto later = std::next(failed); later != exchanges.end(); ++later)
            if (!step.afterFailure.contains(later->command))
                violated(Hex(later->command) + " sent after " + Describe(*failed));
        const QString& expected = step.failureLine.at(failed->command);
        QStringList end{expected};
        if (AcceptedWriteChunkBefore(exchanges, static_cast<std::size_t>(failed - exchanges.begin()))) {
            partlyWritten = PartlyWrittenLine(expected);
            end.append(partlyWritten);
        }
        // Compares the last end.size() lines; with a shorter log, the whole log is compared.
        const QStringList last = log.mid(std::max<qsizetype>(0, log.size() - end.size()));
        // An empty expected line, as for the poll, skips the check of the ending.
        if (!expected.isEmpty() && last != end)
            violated("ended with \"" + last.join(" / ").toStdString() + "\" after " + Describe(*failed));
    }
    // Only a write the adapter accepted part of says that the servo may hold part of it.
    for (const QString& line : appended)
        if (line.startsWith(QStringLiteral("The servo may now hold part")) && line != partlyWritten)
            violated("\"" + line.toStdString() + "\" though no chunk of a failed write was accepted");

    // Nothing the user or the servo holds changes unless the servo was asked to change it.
    const auto sent = [&](std::uint8_t command) {
        return std::any_of(exchanges.begin(), exchanges.end(), [&](const Exchange& e) { return e.command == command; });
    };
    // These checks apply only when no write was sent. Memory is also not compared after a restore
    // of defaults, or when the servo object changed during the step.
    if (!sent(cmdWriteMemory)) {
        if (rig.workingBlock != blockBefore) violated("the working block changed without a write");
        // A servo swapped for another has memory of its own.
        if (!sent(cmdRestoreDefaults) && rig.adapter->servo() == servoBefore && rig.servoMemory() != memoryBefore)
            violated("the servo's memory changed without a write");
    }
    return outcome;
}
