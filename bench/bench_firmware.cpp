// The firmware update of a 64 KiB image (one erase line and 4,096 data records) through the UPF
// command against the simulated servo's boot loader.
// - Zero latency: the tool's own time per boot frame, file decryption and parsing included.
//   Target: under 20 us.
// - A device that takes 1 ms per report, each way: the whole update against frames x 2 ms.
//   Target: within 5 %.

#include <benchmark/benchmark.h>

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/ModelConfirmation.h"
#include "firmware/fwpack/FirmwarePacker.h"
#include "link/ForwardingHidDevice.h"
#include "link/Session.h"
#include "platform/UserSeams.h"
#include "sim/SimulatedHidDevice.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class NoSleep final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds) override {}
};

class PickFile final : public FileDialogs {
public:
    explicit PickFile(QString path) : path_(std::move(path)) {}
    std::optional<QString> getOpenFileName(const QString&, int) override { return path_; }
    std::optional<QString> getSaveFileName(const QString&, int) override { return std::nullopt; }

private:
    QString path_;
};

class AnswerYes final : public ModelConfirmation {
public:
    bool confirm(const QString&) override { return true; }
};

// Waits out `duration` to within a few microseconds: a plain sleep overshoots by tens of them,
// which would be charged to the tool.
void waitPrecisely(std::chrono::microseconds duration)
{
    const auto deadline = Clock::now() + duration;
    if (duration > std::chrono::microseconds(300)) std::this_thread::sleep_for(duration - std::chrono::microseconds(300));
    while (Clock::now() < deadline) {
    }
}

// A device that takes `perReport` for every report, out and in.
class PacedDevice final : public ForwardingHidDevice {
public:
    PacedDevice(std::unique_ptr<HidDevice> inner, std::chrono::microseconds perReport)
        : ForwardingHidDevice(std::move(inner)), perReport_(perReport)
    {
    }
    bool WriteFile(const AdapterReport& report) override
    {
        waitPrecisely(perReport_);
        return ForwardingHidDevice::WriteFile(report);
    }
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override
    {
        waitPrecisely(perReport_);
        return ForwardingHidDevice::ReadFile(report, timeout);
    }

private:
    std::chrono::microseconds perReport_;
};

// A 64 KiB image of random bytes, packed and encrypted as servo-fwpack does it.
const QString& firmwareFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        MemoryImage image;
        std::mt19937 random(64);
        for (std::uint32_t a = 0; a < 0x10000; ++a) image[a] = static_cast<std::uint8_t>(random());
        const PackResult packed = PackFirmware(image, {0x08, 0x50}, "SV850HV");
        const std::string plainPath = dir.filePath(QStringLiteral("plain.txt")).toStdString();
        std::ofstream(plainPath, std::ios::binary) << packed.plainText;
        const QString sfw = dir.filePath(QStringLiteral("image.sfw"));
        const FirmwareKey key = MakeFirmwareKey(kFirmwareKeyByteDefault);
        TXAes().AESEncFile(plainPath, sfw.toStdString(), key.data());
        return sfw;
    }();
    return path;
}

// One kind-850 servo on a ready adapter, and the UPF command.
struct UpdateBench {
    UpdateBench(Sleeper& sleeper, std::chrono::microseconds perReport)
        : adapter(std::make_shared<SimulatedAdapter>(SimulatedAdapterConfig{"Servo Adapter 1.2", 0x01, 850})),
          session(sleeper), dialogs(firmwareFile())
    {
        adapter->setRecording(false);
        std::unique_ptr<HidDevice> device = std::make_unique<SimulatedHidDevice>(adapter, std::make_shared<int>(0));
        if (perReport.count() > 0) device = std::make_unique<PacedDevice>(std::move(device), perReport);
        session.channel.AdapterDevice = std::move(device);
        session.state.AdapterReady = true;
        session.state.ServoKind = 850;
        session.state.ServoNameText = "SV 850HV";
    }

    // Runs one update; the number of boot frames it sent, or 0 when it failed.
    std::size_t run()
    {
        session.state.ServoKind = 850;
        session.cxm1.clear();
        upf.update();
        if (session.cxm1.lines().isEmpty() || session.cxm1.lines().last() != QStringLiteral("Success Update!")) return 0;
        return adapter->bootLoader().dataFrames() + 3;  // with entry, key exchange and leave
    }

    std::shared_ptr<SimulatedAdapter> adapter;
    Session session;
    QTimer tmr1;
    TXAes xs1;
    PickFile dialogs;
    AnswerYes yes;
    FirmwareUpdate upf{session, {tmr1, xs1, dialogs, yes, [] {}, [] { return true; }, [] { return kFirmwareKeyByteDefault; }}};
};

void report(benchmark::State& state, std::size_t frames, double seconds)
{
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(frames);
}

// Runs the update once per iteration; the mean seconds per run, and the frames of one run.
double timeUpdates(benchmark::State& state, UpdateBench& bench, std::size_t& frames)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frames = bench.run();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (frames == 0) state.SkipWithError("update failed");
    }
    return seconds / static_cast<double>(state.iterations());
}

void BM_UpdateZeroLatency(benchmark::State& state)
{
    NoSleep sleeper;
    UpdateBench bench(sleeper, std::chrono::microseconds(0));
    std::size_t frames = 0;
    const double seconds = timeUpdates(state, bench, frames);
    report(state, frames, seconds);
}
BENCHMARK(BM_UpdateZeroLatency)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdatePaced1msPerReport(benchmark::State& state)
{
    ThreadSleeper sleeper;
    UpdateBench bench(sleeper, std::chrono::microseconds(1000));
    std::size_t frames = 0;
    const double seconds = timeUpdates(state, bench, frames);
    report(state, frames, seconds);
    state.counters["ratio_to_frames_x_2ms"] = seconds / (static_cast<double>(frames) * 0.002);
}
BENCHMARK(BM_UpdatePaced1msPerReport)->Unit(benchmark::kMillisecond)->Iterations(1);

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (!run.error_occurred) counters[run.benchmark_name()] = run.counters;
    }
    std::map<std::string, benchmark::UserCounters> counters;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const auto& [name, counters] : reporter.counters) {
        if (name.starts_with("BM_UpdateZeroLatency"))
            std::printf("Tool's own time per boot frame (zero latency): %.2f us over %.0f frames (target < 20 us)\n",
                        counters.at("us_per_frame").value, counters.at("frames").value);
        if (name.starts_with("BM_UpdatePaced1msPerReport")) {
            const double ratio = counters.at("ratio_to_frames_x_2ms").value;
            std::printf("Whole update at 1 ms per report: %.1f%% of frames x 2 ms (%.0f frames; target within 5%%)\n",
                        ratio * 100.0, counters.at("frames").value);
        }
    }
    return reporter.counters.size() == 2 ? 0 : 1;
}
