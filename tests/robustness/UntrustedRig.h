#pragma once

// The program's logic wired as the main window wires it, on an adapter whose every reply is left to
// a Wire: the seeded robustness test draws the replies at random, the adapter-replies fuzz harness
// takes them from the fuzzer's bytes. The steps and what must hold after each are shared by both.

#include "UpdateRig.h"
#include "params/commands/FakeBackup.h"

#include "files/EngineeringFiles.h"
#include "link/ForwardingHidDevice.h"
#include "params/editor/EditorRules.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
bool MustFail(const Exchange& e);

// Whether the exchange at `failed` ends a memory write after the adapter accepted the chunk before
// it: the servo may then hold part of what was sent. The commands send no two writes back to back,
// so a write chunk right before is one of the same transaction.
bool AcceptedWriteChunkBefore(const std::vector<Exchange>& exchanges, std::size_t failed);

// The line a write adds after its failure line `failureLine` when the servo may hold part of what
// was sent (these rigs keep no backup files).
QString PartlyWrittenLine(const QString& failureLine);

// The adapter's side of the wire: decides for each request what comes back.
class Wire {
public:
    explicit Wire(SimulatedAdapter& adapter) : adapter_(adapter) {}
    virtual ~Wire() = default;

    // Before the request reaches the adapter (of the handle opened at `generation`): arranges its
    // fault, if it gets one. Returns the number of reply bytes that get through.
    virtual std::size_t arrange(unsigned generation) = 0;
    // After the adapter answered: may change the reply's bytes.
    virtual void patch(AdapterReport&) {}

    SimulatedAdapter& adapter() { return adapter_; }
    // Whether a fault injected now reaches the handle opened at `generation`.
    bool live(unsigned generation) const { return adapter_.plugged() && adapter_.generation() == generation; }

    std::vector<Exchange> exchanges;
    bool readWithoutRequest = false;

private:
    SimulatedAdapter& adapter_;
};

// The checked-out adapter, with every exchange recorded and each reply left to the wire.
class UntrustedDevice final : public ForwardingHidDevice {
public:
    UntrustedDevice(std::unique_ptr<HidDevice> inner, Wire& wire);

    bool WriteFile(const AdapterReport& report) override;
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override;

private:
    Wire& wire_;
    unsigned generation_;
    std::size_t kept_ = kReportSize;
    bool awaiting_ = false;
};

// The simulated controller's notifications, handing out the adapter wrapped in an UntrustedDevice.
class UntrustedController final : public HidController {
public:
    UntrustedController(SimulatedController& inner, Wire& wire);
    void start() override { inner_.start(); }
    std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) override;
    CheckOutFailure lastCheckOutFailure() const override { return inner_.lastCheckOutFailure(); }
    std::string lastCheckOutReason() const override { return inner_.lastCheckOutReason(); }

private:
    SimulatedController& inner_;
    Wire& wire_;
};

void EnsureApplication();
// Delivers the queued device notifications (an unplug during a transaction), as the event loop or a
// modal dialog would; the poll timer is left alone, the caller drives the poll itself.
void DeliverNotifications();

// A firmware file for the kind-850 servo as servo-fwpack packs it, under kTestKeyByte, in `dir`,
// with its plain text beside it as fw.txt. Empty when it cannot be made.
QString PackedFirmware(const QTemporaryDir& dir);

class RecordedErrors final : public ErrorBox {
public:
    void showError(const QString& text) override { texts.append(text); }
    QStringList texts;
};

struct UntrustedRig {
    using MakeWire = std::function<std::unique_ptr<Wire>(SimulatedAdapter&)>;
    UntrustedRig(const SimulatedAdapterConfig& config, const QString& firmwarePath, const MakeWire& makeWire);

    using ServoMemory = std::pair<std::optional<std::vector<std::uint8_t>>, std::optional<std::vector<std::uint8_t>>>;
    ServoMemory servoMemory() const;

    std::shared_ptr<SimulatedAdapter> adapter;
    std::unique_ptr<Wire> wire;
    SimulatedController sim{adapter};
    UntrustedController jv1{sim, *wire};
    CountingSleeper sleeper;
    Session session{sleeper};
    ParameterEditor editor;
    EditorRules rules{editor, session.state};
    BlockEditor blocks{editor, session.shown};
    EditorChanges changes{editor, blocks};
    ServoPoll poll{session, &changes};
    AdapterPresence presence{session, jv1, poll.tmr1};
    WorkingBlock workingBlock{};
    TXAes xs1;
    FakeDialogs dlgOpen1;  // answers both the firmware and the engineering file dialogs
    RecordedErrors errors;
    EngineeringFiles engineering{session.state, session.cxm1, dlgOpen1, errors, xs1, kDefaultHighLevelKey};
    FakeBackup backup;
    AnswerYes questions;
    ServoCommands commands{session, blocks, changes, workingBlock, questions, engineering, backup};
    FakeConfirmation form2;
    FirmwareUpdate upf{session, {poll.tmr1, xs1, dlgOpen1, form2, [this] { commands.readParameters(); },
                                 [this] { return commands.backUpPresent(); },
                                 [] { return kTestKeyByte; }}};
};

// One thing that can happen to the program, with the line it must end with when a request of it
// meets a reply it has to refuse (empty: the step logs nothing of its own for that failure) and the
// requests it may still send afterwards.
struct Step {
    const char* name;
    void (*run)(UntrustedRig&);
    std::map<std::uint8_t, QString> failureLine;
    std::set<std::uint8_t> afterFailure;
};

extern const std::vector<Step> kSteps;
const Step& PlugInStep();
const Step& UpdateStep();

// What one step did and every rule it broke.
struct StepOutcome {
    std::optional<std::uint8_t> failedCommand;  // the first request whose refused reply the step watches
    std::vector<std::string> violations;
};

// Runs `step` on the rig and checks it: the log holds only the program's own lines, every pause
// and reply wait is bounded, a refused reply ends the step with its line (and a write the adapter
// had accepted part of with the line that says so, which appears nowhere else) and no later
// request but the ones allowed, no boot data frame goes out before an answered key exchange, and neither the
// working block nor the servo's memory changes unless the servo was asked to change them.
StepOutcome RunAndCheckStep(UntrustedRig& rig, const Step& step);

// `log` without the line an aborted update adds after its last error line to say what became of
// the servo's program (which depends on whether the erase was sent); the checks compare the
// error lines before it.
QStringList WithoutProgramLine(const QStringList& log);
