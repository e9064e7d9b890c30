// The adapter presence and handshake, the poll, Read, Write, Default and the firmware update
// against an adapter whose every reply the fuzzer picks: the simulator's own, none (a time-out),
// 64 bytes of its own, the simulator's with bytes patched, or an unplug. The fuzzer also picks the
// adapter, the servo kind and the order of the steps. After each step the shared step checks must
// hold: known log lines only, bounded waits, a refused reply ends its command with its line and
// writes nothing after it, no boot data before an answered key exchange, and neither the working
// block nor the servo's memory changes without a write.

#include "FuzzSupport.h"
#include "UntrustedRig.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxSteps = 16;
constexpr std::size_t kMaxExchangesPerStep = 20000;  // far above a whole update

class FuzzWire final : public Wire {
public:
    FuzzWire(FuzzedDataProvider& input, SimulatedAdapter& adapter) : Wire(adapter), input_(input) {}

    std::size_t arrange(unsigned generation) override
    {
        patches_.clear();
        const bool reaches = live(generation);
        switch (input_.ConsumeIntegralInRange(0, 4)) {  // 0 once the bytes run out: the simulator answers
        case 1: if (reaches) adapter().injectFault(Fault::NoReply); break;
        case 2: if (reaches) adapter().injectReply(ownReply()); break;
        case 3:
            for (int n = input_.ConsumeIntegralInRange(1, 4); n > 0; --n)
                patches_.push_back({input_.ConsumeIntegralInRange<std::size_t>(0, kReportSize - 1),
                                    input_.ConsumeIntegral<std::uint8_t>()});
            break;
        case 4: if (reaches) adapter().injectFault(Fault::Unplug); break;
        default: break;
        }
        return kReportSize;
    }

    void patch(AdapterReport& reply) override
    {
        for (const auto& [at, value] : patches_) reply[at] = value;
    }

private:
    AdapterReport ownReply()
    {
        AdapterReport reply{};
        const std::vector<std::uint8_t> bytes = input_.ConsumeBytes<std::uint8_t>(kReportSize);
        std::copy(bytes.begin(), bytes.end(), reply.begin());
        return reply;
    }

    FuzzedDataProvider& input_;
    std::vector<std::pair<std::size_t, std::uint8_t>> patches_;
};

const QString& Firmware()
{
    static const QTemporaryDir dir;
    static const QString path = PackedFirmware(dir);
    fuzz::Require(!path.isEmpty(), "no firmware file");
    return path;
}

constexpr std::int32_t kKinds[] = {kKind850, kKind855, kKind438, kKind760, kKindNone};
const std::string kProducts[] = {"Servo Adapter 1.2", "Servo Adapter 1.0"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureApplication();
    FuzzedDataProvider input(data, size);
    SimulatedAdapterConfig config;
    config.servoKind = kKinds[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kKinds) - 1)];
    config.productName = kProducts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kProducts) - 1)];
    config.startState = input.ConsumeIntegralInRange<std::uint8_t>(0, 1);
    UntrustedRig rig(config, Firmware(),
                     [&input](SimulatedAdapter& adapter) { return std::make_unique<FuzzWire>(input, adapter); });

    bool updated = false;  // one update an input: the simulated boot loader starts each input fresh
    for (int i = 0; i < kMaxSteps && (i == 0 || input.remaining_bytes() > 0); ++i) {
        const Step& step = i == 0 ? PlugInStep() : kSteps[input.ConsumeIntegralInRange<std::size_t>(0, kSteps.size() - 1)];
        if (&step == &UpdateStep() && std::exchange(updated, true)) continue;
        const StepOutcome outcome = RunAndCheckStep(rig, step);
        for (const std::string& violation : outcome.violations) std::fprintf(stderr, "%s\n", violation.c_str());
        fuzz::Require(outcome.violations.empty(), "a step broke its rules");
        fuzz::Require(rig.wire->exchanges.size() < kMaxExchangesPerStep, "a step that does not end");
    }
    return 0;
}
