// Every reply of the adapter is untrusted. Seeded rounds drive the adapter presence, the poll, the
// Read / Write / Default commands and the firmware update against the simulated adapter, whose
// every reply may be valid, refused, erroneous, garbage, cut short, missing, or the adapter may be
// pulled out. Whatever comes back, a failed transaction ends its command at once with the command's
// own message, the log holds only the program's own lines, nothing waits longer than the fixed
// pauses and reply time-outs, and nothing the user has is lost.

#include "UntrustedRig.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace {

constexpr std::uint32_t kRounds = 300;
constexpr int kStepsPerRound = 12;

// Faults drawn at random, at a rate of its own for each round.
class RandomWire final : public Wire {
public:
    RandomWire(std::mt19937& random, SimulatedAdapter& adapter)
        : Wire(adapter), random_(random), faultPercent_(5 + random() % 46)
    {
    }

    std::size_t arrange(unsigned generation) override
    {
        if (random_() % 100 >= faultPercent_) return kReportSize;
        const bool reaches = live(generation);
        switch (random_() % 6) {
        case 0: if (reaches) adapter().injectFault(Fault::Refused); break;
        case 1: if (reaches) adapter().injectFault(Fault::ErrorByte); break;
        case 2: if (reaches) adapter().injectFault(Fault::NoReply); break;
        case 3: if (reaches) adapter().injectFault(Fault::Unplug); break;
        case 4: if (reaches) adapter().injectReply(garbage()); break;
        default: return 1 + random_() % (kReportSize - 1);
        }
        return kReportSize;
    }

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
    unsigned faultPercent_;
};

constexpr std::int32_t kKinds[] = {kKind850, kKind850, kKind855, kKind438, kKindNone};
const std::string kProducts[] = {"Servo Adapter 1.2", "Servo Adapter 1.0"};

SimulatedAdapterConfig RandomConfig(std::mt19937& random)
{
    SimulatedAdapterConfig config;
    config.servoKind = kKinds[random() % std::size(kKinds)];
    config.productName = kProducts[random() % std::size(kProducts)];
    config.startState = static_cast<std::uint8_t>(random() % 2);
    return config;
}

using Coverage = std::set<std::pair<std::string, std::uint8_t>>;

void RunStep(UntrustedRig& rig, const Step& step, Coverage& failuresMet, std::set<QString>& linesSeen)
{
    SCOPED_TRACE(step.name);
    const StepOutcome outcome = RunAndCheckStep(rig, step);
    for (const std::string& violation : outcome.violations) ADD_FAILURE() << violation;
    if (outcome.failedCommand) failuresMet.insert({step.name, *outcome.failedCommand});
    for (const QString& line : rig.session.cxm1.lines()) linesSeen.insert(line);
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
        std::mt19937 random(seed);
        UntrustedRig rig(RandomConfig(random), firmware,
                         [&random](SimulatedAdapter& adapter) { return std::make_unique<RandomWire>(random, adapter); });
        RunStep(rig, PlugInStep(), failuresMet, linesSeen);
        bool updated = false;  // one update a round: the simulated boot loader starts each round fresh
        for (int i = 0; i < kStepsPerRound; ++i) {
            const Step& step = kSteps[random() % kSteps.size()];
            if (&step == &UpdateStep() && std::exchange(updated, true)) continue;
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

// The simulator's own answer to every request.
class PlainWire final : public Wire {
public:
    using Wire::Wire;
    std::size_t arrange(unsigned) override { return kReportSize; }
};

// A servo of a kind the editor does not show: every step keeps its rules, and Read says what was
// found and what works for it.
TEST(UntrustedReplies, AKindWithoutEditorKeepsEveryStepsRules)
{
    EnsureApplication();
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = PackedFirmware(dir);
    ASSERT_FALSE(firmware.isEmpty());
    SimulatedAdapterConfig config;
    config.servoKind = kKind760;
    UntrustedRig rig(config, firmware, [](SimulatedAdapter& adapter) { return std::make_unique<PlainWire>(adapter); });

    std::vector<const Step*> steps{&PlugInStep()};
    for (const Step& step : kSteps) steps.push_back(&step);
    for (const Step* step : steps) {
        const StepOutcome outcome = RunAndCheckStep(rig, *step);
        for (const std::string& violation : outcome.violations) ADD_FAILURE() << violation;
    }
    EXPECT_TRUE(rig.session.cxm1.lines().contains(QStringLiteral(
        "A kind-760 servo was found: its parameters are not shown and it has no factory settings to restore. UPF "
        "updates its firmware; as its name is not read, UPF asks whether the file's model is right.")));
}

}  // namespace
