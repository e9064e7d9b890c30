// ReadServoData of a 95-byte block (two report exchanges) against the simulated adapter with no
// pauses, next to the simulated adapter answering the same two requests on its own. The
// difference is the tool's own time per report exchange. Target: under 20 us.

#include <benchmark/benchmark.h>

#include "link/AdapterChannel.h"
#include "sim/SimulatedController.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// main divides each benchmark's time per iteration by this to get a time per exchange.
constexpr int kExchangesPerRead = 2; // 59 + 36 bytes

class NoSleep final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds) override {}
};

// Both benchmarks build their adapter here, so they time an identically configured simulator.
std::shared_ptr<SimulatedAdapter> readyAdapter()
{
    auto adapter = std::make_shared<SimulatedAdapter>(SimulatedAdapterConfig{"Servo Adapter 1.2", 0x01, 850});
    adapter->setRecording(false); // the record would grow without end
    return adapter;
}

// Goes through AdapterChannel and the device checked out from the controller, so each iteration
// costs the tool's own work plus the simulator's.
void BM_ReadServoData95(benchmark::State& state)
{
    auto adapter = readyAdapter();
    SimulatedController controller{adapter};
    // No pause is ever taken, so no waiting enters the measured time.
    NoSleep sleeper;
    AdapterChannel channel{sleeper};
    channel.AdapterDevice = controller.CheckOutByID(kAdapterVendorId, kAdapterProductId);
    std::uint8_t block[95];
    for (auto _ : state) {
        if (!channel.ReadServoData(cmdReadMemory, 0x0000, block, sizeof block)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_ReadServoData95);

// Sends the same two requests straight to transact: the second starts at 0x3B, which is 59, just
// after the first 59 bytes, and asks for the remaining 36.
void BM_SimulatedAdapterAlone(benchmark::State& state)
{
    auto adapter = readyAdapter();
    AdapterReport first{0x04, cmdReadMemory, 0x00, 0x00, 59};
    AdapterReport second{0x04, cmdReadMemory, 0x00, 0x3B, 36};
    for (auto _ : state) {
        benchmark::DoNotOptimize(adapter->transact(first));
        benchmark::DoNotOptimize(adapter->transact(second));
    }
}
BENCHMARK(BM_SimulatedAdapterAlone);

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (!run.error_occurred) nanosPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> nanosPerIteration;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.nanosPerIteration;
    if (!t.contains("BM_ReadServoData95") || !t.contains("BM_SimulatedAdapterAlone")) return 1;
    // Nanoseconds per read over two exchanges, then over 1000 to microseconds: 30000 ns per read
    // gives 15 us per exchange.
    const double total = t.at("BM_ReadServoData95") / kExchangesPerRead / 1000.0;
    const double simulator = t.at("BM_SimulatedAdapterAlone") / kExchangesPerRead / 1000.0;
    // Subtracting the simulator's share leaves the tool's own cost; 15 us total minus 4 us
    // simulated leaves 11 us, which meets the target.
    const double own = total - simulator;
    std::printf("per report exchange: %.3f us in all, %.3f us in the simulated adapter, %.3f us the tool's own "
                "(target < 20 us): %s\n",
                total, simulator, own, own < 20.0 ? "met" : "MISSED");
    return 0;
}
