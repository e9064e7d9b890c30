// servo-cli's batch write (write FILE --each) against a simulated adapter that takes 1 ms per
// report each way (2 ms per exchange): the tool's time per servo for write and verify of a
// kind-850 servo, without the wait for the next servo, next to the protocol's floor for the same
// exchanges: the mandated 25 ms pause before each memory report plus 2 ms per exchange.
// Target: within 5 % of the floor.

#include "cli/Workbench.h"
#include "sim/SimulatedController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kServos = 20;
constexpr std::chrono::milliseconds kExchangeTime{2};

// The real pauses, added up.
class CountingSleeper final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override
    {
        paused += duration;
        real_.Sleep(duration);
    }
    std::chrono::milliseconds paused{0};

private:
    ThreadSleeper real_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140 } })");
    file.close();

    SimulatedAdapterConfig config;
    config.replaceServoAfterWrite = true;
    auto adapter = std::make_shared<SimulatedAdapter>(config);
    adapter->setLatency(kExchangeTime);
    CountingSleeper sleeper;
    Workbench bench(std::make_unique<SimulatedController>(adapter), sleeper, false, false);
    bench.commands.servo.setVerifyWrites(true);
    bench.start();
    if (!bench.waitForAdapter(std::chrono::seconds(10))) return 1;

    double toolMs = 0, floorMs = 0;
    std::size_t exchanges = 0;
    for (int i = 0; i < kServos; ++i) {
        if (!bench.waitForServo(std::chrono::seconds(10))) return 1;
        adapter->clearExchanges();
        sleeper.paused = {};
        QElapsedTimer clock;
        clock.start();
        const FileWritePlan plan = bench.commands.planFileWrite(path, FileUse::Apply);
        const CommandOutcome result = plan.ok() ? bench.commands.writePlan(plan) : CommandOutcome{};
        toolMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!plan.ok() || !result.ok()) {
            std::fprintf(stderr, "servo %d: %s\n", i + 1, qPrintable(plan.ok() ? result.detail : plan.error));
            return 1;
        }
        exchanges += adapter->exchanges().size();
        floorMs += static_cast<double>(sleeper.paused.count())
                   + static_cast<double>(adapter->exchanges().size() * kExchangeTime.count());
        bench.waitForRemoval();
    }
    const double tool = toolMs / kServos, floor = floorMs / kServos;
    std::printf("write and verify, kind 850, %d servos\n", kServos);
    std::printf("  tool:  %7.2f ms per servo\n", tool);
    std::printf("  floor: %7.2f ms per servo (%zu exchanges: 25 ms pause + 2 ms each)\n", floor,
                exchanges / kServos);
    std::printf("  over the floor: %.1f %% (target: within 5 %%)\n", (tool / floor - 1) * 100);
    return 0;
}
