// AESEncBuf / AESDecBuf on 64 KiB against a direct OpenSSL EVP AES-128-CBC
// call on the same buffer; prints both throughputs and our share of OpenSSL's.
// Target: ours at 0.9 of OpenSSL's or better.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cipher/TXAes.h"

namespace {

// A whole number of 16-byte AES blocks, which OpenSSL needs here because padding is turned off
// below; a partial block would make EVP_CipherFinal_ex fail.
constexpr int bufferSize = 64 * 1024;
const unsigned char key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                               0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
const unsigned char iv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Bytes follow i * 31 + 7 cut to 8 bits, so i = 0 gives 7, i = 1 gives 38 and i = 9 gives 286 -
// 256 = 30; both benchmarks get identical content.
std::vector<unsigned char> input()
{
    std::vector<unsigned char> buf(bufferSize);
    for (int i = 0; i < bufferSize; ++i)
        buf[i] = static_cast<unsigned char>(i * 31 + 7);
    return buf;
}

// One TXAes object serves every iteration, and the key and IV are handed over on each call;
// `encrypt` picks the direction.
void BM_TXAes(benchmark::State& state, bool encrypt)
{
    const std::vector<unsigned char> in = input();
    std::vector<unsigned char> out(bufferSize);
    TXAes aes;
    for (auto _ : state) {
        const bool ok = encrypt ? aes.AESEncBuf(in.data(), bufferSize, out.data(), key, iv)
                                : aes.AESDecBuf(in.data(), bufferSize, out.data(), key, iv);
        // An errored run reports no bytes_per_second median, so main finds 0 for that direction
        // and prints nothing for it.
        if (!ok)
            state.SkipWithError("cipher refused the buffer");
        // Marks the output as used and memory as touched, so the compiler cannot drop the cipher
        // call whose result is never read.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Turns into the bytes_per_second counter that MedianReporter reads.
    state.SetBytesProcessed(state.iterations() * bufferSize);
}

// The baseline at its best: the cipher fetched once, one context reused, the
// key set up on every call as ours does.
void BM_OpenSsl(benchmark::State& state, bool encrypt)
{
    const std::vector<unsigned char> in = input();
    std::vector<unsigned char> out(bufferSize);
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr), EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
    for (auto _ : state) {
        // Reset each pass; with padding off and a whole-block input, Final adds nothing, so tail
        // stays 0 and out + len is the buffer's end.
        int len = 0;
        int tail = 0;
        // The && chain stops at the first step that does not return 1, and that failure skips the
        // run.
        const bool ok = EVP_CipherInit_ex2(ctx.get(), cipher.get(), key, iv, encrypt ? 1 : 0, nullptr) == 1
            && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
            && EVP_CipherUpdate(ctx.get(), out.data(), &len, in.data(), bufferSize) == 1
            && EVP_CipherFinal_ex(ctx.get(), out.data() + len, &tail) == 1;
        if (!ok)
            state.SkipWithError("OpenSSL failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bufferSize);
}

// Nine repetitions reported only as aggregates; the median row is the one kept, under names such
// as BM_TXAes/Enc.
BENCHMARK_CAPTURE(BM_TXAes, Enc, true)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_OpenSsl, Enc, true)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_TXAes, Dec, false)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_OpenSsl, Dec, false)->Repetitions(9)->ReportAggregatesOnly(true);

// Console output as usual, and the median throughput of each benchmark kept.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Passes every run on to the console first, then keeps only median aggregates that carry a
    // byte rate.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                && rate != run.counters.end())
                medians[run.run_name.function_name] = rate->second.value;
        }
    }
    // Keyed by the names main builds, "BM_TXAes/" or "BM_OpenSsl/" followed by Enc or Dec, in
    // bytes per second.
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nmedian throughput on %d KiB (MiB/s):\n", bufferSize / 1024);
    for (const char* dir : {"Enc", "Dec"}) {
        // operator[] yields 0 for a name that never reported, which the check below skips.
        const double ours = reporter.medians["BM_TXAes/" + std::string(dir)];
        const double theirs = reporter.medians["BM_OpenSsl/" + std::string(dir)];
        if (ours <= 0 || theirs <= 0)
            continue;
        // Bytes per second over 1 << 20 gives MiB/s; 1800 MiB/s against 2000 MiB/s prints a ratio
        // of 0.900.
        std::printf("  %s  TXAes %8.1f  OpenSSL %8.1f  ratio %.3f  (target >= 0.9)\n", dir,
                    ours / (1 << 20), theirs / (1 << 20), ours / theirs);
    }
    return 0;
}
