// Every reply of the adapter is untrusted. Seeded rounds drive the adapter presence, the poll, the
// Read / Write / Default commands and the firmware update against the simulated adapter, whose
// every reply may be valid, refused, erroneous, garbage, cut short, missing, or the adapter may be
// pulled out. Whatever comes back, a failed transaction ends its command at once with the command's
// own message, the log holds only the program's own lines, nothing waits longer than the fixed
// pauses and reply time-outs, and nothing the user has is lost.

#include "UpdateRig.h"
#include "params/commands/FakeBackup.h"

#include "firmware/BootProtocol.h"
#include "firmware/fwpack/FirmwarePacker.h"
#include "params/editor/EditorRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kRounds = 300;
constexpr int kStepsPerRound = 12;

// What one request met: whether it went out, and the reply the program read, if it read one.
struct Exchange {
    std::uint8_t command = 0;
    bool written = false;
    bool read = false;
    std::chrono::milliseconds timeout{0};
    std::optional<AdapterReport> delivered;
};

// A reply the program must take as a failed transaction: none came, byte 1 is 0, or byte 2 is not
// 0 where the request's reply is tested for errors (memory and state writes do not test it).
bool MustFail(const Exchange& e)
{
    if (!e.delivered) return true;
    const AdapterReport& r = *e.delivered;
    if (r[1] == 0) return true;
    return r[2] != 0 && e.command != cmdWriteMemory && e.command != cmdAdapterWrite;
}

// The adapter's side of the wire: decides for each request what comes back.
class Wire {
public:
    Wire(std::mt19937& random, SimulatedAdapter& adapter)
        : random_(random), adapter_(adapter), faultPercent_(5 + random() % 46)
    {
    }

    // Before the request reaches the adapter: arranges its fault, if it gets one. Returns the
    // number of reply bytes that get through (64 unless the reply is cut short).
    std::size_t arrange(unsigned generation)
    {
        if (random_() % 100 >= faultPercent_) return kReportSize;
        const bool live = adapter_.plugged() && adapter_.generation() == generation;
        switch (random_() % 6) {
        case 0: if (live) adapter_.injectFault(Fault::Refused); break;
        case 1: if (live) adapter_.injectFault(Fault::ErrorByte); break;
        case 2: if (live) adapter_.injectFault(Fault::NoReply); break;
        case 3: if (live) adapter_.injectFault(Fault::Unplug); break;
        case 4: if (live) adapter_.injectReply(garbage()); break;
        default: return 1 + random_() % (kReportSize - 1);
        }
        return kReportSize;
    }

    SimulatedAdapter& adapter() { return adapter_; }
    std::vector<Exchange> exchanges;
    bool readWithoutRequest = false;

private:
    // Random bytes; half of them dressed as an accepted reply, so that they reach the decoders.
    AdapterReport garbage()
    {
        AdapterReport reply;
        for (auto& byte : reply) byte = static_cast<std::uint8_t>(random_());
        if (random_() % 2) {
            reply[1] = 0x01;
            reply[2] = 0x00;
        }
        return reply;
    }

    std::mt19937& random_;
    SimulatedAdapter& adapter_;
    unsigned faultPercent_;
};

// The checked-out adapter, with every exchange recorded and each reply left to the wire.
class UntrustedDevice final : public HidDevice {
public:
    UntrustedDevice(std::unique_ptr<HidDevice> inner, Wire& wire)
        : inner_(std::move(inner)), wire_(wire), generation_(wire.adapter().generation())
    {
    }

    bool WriteFile(const AdapterReport& report) override
    {
        kept_ = wire_.arrange(generation_);
        const bool written = inner_->WriteFile(report);
        wire_.exchanges.push_back({.command = report[1], .written = written, .delivered = std::nullopt});
        awaiting_ = true;  // the boot frames read their reply whether or not the write went out
        return written;
    }

    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override
    {
        if (!awaiting_ || wire_.exchanges.empty()) {
            wire_.readWithoutRequest = true;
            return false;
        }
        awaiting_ = false;
        Exchange& e = wire_.exchanges.back();
        e.read = true;
        e.timeout = timeout;
        if (!inner_->ReadFile(report, timeout)) return false;
        std::fill(report.begin() + static_cast<std::ptrdiff_t>(kept_), report.end(), std::uint8_t{0});
        e.delivered = report;
        return true;
    }

    std::string GetProductName() const override { return inner_->GetProductName(); }
    std::uint16_t vendorId() const override { return inner_->vendorId(); }
    std::uint16_t productId() const override { return inner_->productId(); }

private:
    std::unique_ptr<HidDevice> inner_;
    Wire& wire_;
    unsigned generation_;
    std::size_t kept_ = kReportSize;
    bool awaiting_ = false;
};

// The simulated controller's notifications, handing out the adapter wrapped in an UntrustedDevice.
class UntrustedController final : public HidController {
public:
    UntrustedController(SimulatedController& inner, Wire& wire) : inner_(inner), wire_(wire)
    {
        connect(&inner_, &HidController::arrival, this, &HidController::arrival);
        connect(&inner_, &HidController::deviceUnplug, this, &HidController::deviceUnplug);
    }
    void start() override { inner_.start(); }
    std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) override
    {
        auto device = inner_.CheckOutByID(vendorId, productId);
        return device ? std::make_unique<UntrustedDevice>(std::move(device), wire_) : nullptr;
    }
    CheckOutFailure lastCheckOutFailure() const override { return inner_.lastCheckOutFailure(); }
    std::string lastCheckOutReason() const override { return inner_.lastCheckOutReason(); }

private:
    SimulatedController& inner_;
    Wire& wire_;
};

// Delivers the queued device notifications (an unplug during a transaction), as the event loop or a
// modal dialog would; the poll timer is left alone, the test drives the poll itself.
void DeliverNotifications()
{
    QCoreApplication::sendPostedEvents();
}

void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_untrusted_replies";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

constexpr std::int32_t kKinds[] = {kKind850, kKind850, kKind855, kKind438, kKindNone};
const std::string kProducts[] = {"Servo Adapter 1.2", "Servo Adapter 1.0"};

std::shared_ptr<SimulatedAdapter> MakeAdapter(std::mt19937& random)
{
    EnsureApplication();
    SimulatedAdapterConfig config;
    config.servoKind = kKinds[random() % std::size(kKinds)];
    config.productName = kProducts[random() % std::size(kProducts)];
    config.startState = static_cast<std::uint8_t>(random() % 2);
    return std::make_shared<SimulatedAdapter>(config);
}

// One round: the program's logic wired as the main window wires it, on an untrusted adapter.
struct Rig {
    Rig(std::uint32_t seed, const QString& firmwarePath) : random(seed)
    {
        sleeper.adapter = adapter.get();
        dlgOpen1.answer = firmwarePath;
        dlgOpen1.whileOpen = DeliverNotifications;
        form2.whileOpen = DeliverNotifications;
    }

    using ServoMemory = std::pair<std::optional<std::vector<std::uint8_t>>, std::optional<std::vector<std::uint8_t>>>;
    ServoMemory servoMemory() const
    {
        const SimulatedServo* servo = adapter->servo();
        if (!servo) return {};
        return {servo->read(kBlockAddress, kBlockLength), servo->read(kRecord438Address, kRecord438Length)};
    }

    std::mt19937 random;
    std::shared_ptr<SimulatedAdapter> adapter = MakeAdapter(random);
    Wire wire{random, *adapter};
    SimulatedController sim{adapter};
    UntrustedController jv1{sim, wire};
    CountingSleeper sleeper;
    Session session{sleeper};
    ParameterEditor editor;
    EditorRules rules{editor, session.state};
    BlockEditor blocks{editor, session.panel, session.state};
    ServoPoll poll{session, &blocks};
    AdapterPresence presence{session, jv1, poll.tmr1};
    WorkingBlock workingBlock{};
    NoShift keyboard;
    NoHighLevelFiles highLevel;
    FakeBackup backup;
    ServoCommands commands{session, blocks, workingBlock, keyboard, highLevel, backup};
    TXAes xs1;
    FakeDialogs dlgOpen1;
    FakeConfirmation form2;
    FirmwareUpdate upf{session, {poll.tmr1, xs1, dlgOpen1, form2, [this] { commands.imgReadClick(); },
                                 [this] { return commands.backUpPresent(); },
                                 [] { return kTestKeyByte; }}};
};

// One thing that can happen to the program, with the line it must end with when a request of it
// meets a reply it has to refuse (empty: the step logs nothing of its own for that failure) and the
// requests it may still send afterwards.
struct Step {
    const char* name;
    void (*run)(Rig&);
    std::map<std::uint8_t, QString> failureLine;
    std::set<std::uint8_t> afterFailure;
};

const Step kSteps[] = {
    {"plug in", [](Rig& r) { r.sim.plugIn(); }, {{cmdAdapterRead, kHandshakeFailedLine}, {cmdAdapterWrite, kHandshakeFailedLine}}, {}},
    {"update",
     [](Rig& r) { r.upf.imgUPFClick(); },
     {{cmdBootEnter, "Boot Version:ERROR!"},
      {cmdBootKeyExchange, "Error Update-01 please check connect."},
      {cmdBootData, "Error Update,please check connect."}},
     {cmdBootLeave}},
    {"poll", [](Rig& r) { r.poll.tmr1Timer(); }, {{cmdVersion, ""}, {cmdReadMemory, ""}}, {}},
    {"read",
     [](Rig& r) { r.commands.imgReadClick(); },
     {{cmdVersion, "Error 02:Please check connect of module!"}, {cmdReadMemory, "Error 03:Can't read parameter!"}},
     {}},
    {"write",
     [](Rig& r) { r.commands.img5Click(); },
     {{cmdReadMemory, "Error 04:Can't read parameter!"}, {cmdWriteMemory, "Error 06:Can't write parameter!"}},
     {}},
    {"default",
     [](Rig& r) { r.commands.vgcrnrbtnCornerButton9Click(); },
     {{cmdRestoreDefaults, "Error! Can't set default!"}},
     {}},
    {"notifications", [](Rig&) { DeliverNotifications(); }, {}, {}},
};
const Step& kPlugIn = kSteps[0];
const Step& kUpdate = kSteps[1];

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
};

bool KnownLine(const QString& line, const std::string& product)
{
    static const QRegularExpression progressOrRejection(QStringLiteral("^(\\d{1,3}%|-->0x[0-9a-f]{2} at \\d+ line)$"));
    const QString bootVersion = QStringLiteral("Boot Version:");
    return kKnownLines.contains(line) || line == QStringLiteral("Info:") + QString::fromStdString(product)
           || progressOrRejection.match(line).hasMatch()
           || (line.startsWith(bootVersion) && line.size() == bootVersion.size() + 4);
}

std::string Hex(std::uint8_t command)
{
    std::ostringstream out;
    out << "0x" << std::hex << int{command};
    return out.str();
}

std::string Describe(const Exchange& e)
{
    if (!e.delivered) return Hex(e.command) + (e.written ? " with no reply" : " not written");
    return Hex(e.command) + " answered " + Hex((*e.delivered)[1]) + " " + Hex((*e.delivered)[2]);
}

// A firmware file for the kind-850 servo as servo-fwpack packs it. Its last record's checksum byte
// is 0x00, the value a boot reply that was never read leaves behind.
QString PackedFirmware(const QTemporaryDir& dir)
{
    MemoryImage image;
    for (std::uint32_t i = 0; i < 16; ++i) image[0x0800 + i] = static_cast<std::uint8_t>(0x11 * i);
    image[0x0810] = 0xE7;
    const PackResult packed = PackFirmware(image, {0x08, 0x50}, "SV 850HV");
    if (!packed.error.empty() || packed.plainText.find(":01081000E700") == std::string::npos) return {};

    const QString plainPath = dir.filePath(QStringLiteral("fw.txt"));
    const QString path = dir.filePath(QStringLiteral("fw.sfw"));
    QFile plain(plainPath);
    if (!plain.open(QIODevice::WriteOnly)) return {};
    plain.write(packed.plainText.data(), static_cast<qint64>(packed.plainText.size()));
    plain.close();
    const FirmwareKey key = MakeFirmwareKey(kTestKeyByte);
    return TXAes().AESEncFile(plainPath.toStdString(), path.toStdString(), key.data()) ? path : QString();
}

using Coverage = std::set<std::pair<std::string, std::uint8_t>>;

void RunStep(Rig& rig, const Step& step, Coverage& failuresMet, std::set<QString>& linesSeen)
{
    SCOPED_TRACE(step.name);
    rig.wire.exchanges.clear();
    rig.wire.readWithoutRequest = false;
    rig.sleeper.pauses.clear();
    const WorkingBlock blockBefore = rig.workingBlock;
    const Rig::ServoMemory memoryBefore = rig.servoMemory();

    step.run(rig);

    const QStringList& log = rig.session.cxm1.lines();
    for (const QString& line : log) {
        EXPECT_TRUE(KnownLine(line, rig.adapter->productName())) << line.toStdString();
        linesSeen.insert(line);
    }
    for (const auto& pause : rig.sleeper.pauses)
        EXPECT_TRUE(pause.duration == 25ms || pause.duration == kBootEntryPause) << pause.duration.count();
    EXPECT_FALSE(rig.wire.readWithoutRequest);

    const auto& exchanges = rig.wire.exchanges;
    for (const Exchange& e : exchanges) {
        if (!e.read) continue;
        const bool boot = e.command >= cmdBootEnter && e.command <= cmdBootLeave;
        EXPECT_GT(e.timeout, 0ms) << Hex(e.command);
        EXPECT_LE(e.timeout, boot ? kBootReplyTimeout : kReplyTimeout) << Hex(e.command);
    }

    const auto failed = std::find_if(exchanges.begin(), exchanges.end(), [&](const Exchange& e) {
        return step.failureLine.contains(e.command) && MustFail(e);
    });
    if (failed != exchanges.end()) {
        failuresMet.insert({step.name, failed->command});
        for (auto later = std::next(failed); later != exchanges.end(); ++later)
            EXPECT_TRUE(step.afterFailure.contains(later->command))
                << Hex(later->command) << " sent after " << Describe(*failed);
        const QString& expected = step.failureLine.at(failed->command);
        if (!expected.isEmpty()) {
            EXPECT_EQ(log.isEmpty() ? QString() : log.last(), expected) << Describe(*failed);
        }
    }

    // Nothing the user or the servo holds changes unless the servo was asked to change it.
    const auto sent = [&](std::uint8_t command) {
        return std::any_of(exchanges.begin(), exchanges.end(), [&](const Exchange& e) { return e.command == command; });
    };
    if (!sent(cmdWriteMemory)) {
        EXPECT_EQ(rig.workingBlock, blockBefore);
        if (!sent(cmdRestoreDefaults)) {
            EXPECT_TRUE(rig.servoMemory() == memoryBefore);
        }
    }
}

TEST(UntrustedReplies, EveryFailedReplyEndsItsCommandWithItsMessageAndLosesNothing)
{
    EnsureApplication();
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = PackedFirmware(dir);
    ASSERT_FALSE(firmware.isEmpty());

    Coverage failuresMet;
    std::set<QString> linesSeen;
    for (std::uint32_t seed = 1; seed <= kRounds; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Rig rig(seed, firmware);
        RunStep(rig, kPlugIn, failuresMet, linesSeen);
        bool updated = false;  // one update a round: the simulated boot loader starts each round fresh
        for (int i = 0; i < kStepsPerRound; ++i) {
            const Step& step = kSteps[rig.random() % std::size(kSteps)];
            if (&step == &kUpdate && std::exchange(updated, true)) continue;
            RunStep(rig, step, failuresMet, linesSeen);
        }
        if (::testing::Test::HasFailure()) break;  // one seed's story is enough to read
    }

    // The rounds reached every refusal the steps watch for, and every success.
    std::size_t watched = 0;
    for (const Step& step : kSteps) watched += step.failureLine.size();
    EXPECT_EQ(failuresMet.size(), watched);
    for (const char* success : {"Adapter plug-in!", "Servo plug-in!", "Success read parameter!",
                                "Success write parameter!", "Success to default!", "Success Update!"})
        EXPECT_TRUE(linesSeen.contains(QString::fromLatin1(success))) << success;
}

}  // namespace
