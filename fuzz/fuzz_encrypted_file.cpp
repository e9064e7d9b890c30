// The cipher's encrypted-file format as AESDecFile reads it. The first byte picks how the rest is
// used: odd, its first 16 bytes are a header in clear, encrypted here so that the marker and the
// stored length are the fuzzer's; even, the rest is the file as it is. Every result must be the one
// the file's header and length call for, with exactly the output that result promises.

#include "FuzzSupport.h"
#include "cipher/TXAes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 16;
constexpr unsigned char kMarker = 0x78;
constexpr std::array<unsigned char, kBlock> kKey{0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                                                 0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};

struct Expected {
    int result;
    qsizetype outputSize;
};

// The result table, worked out from the file alone.
Expected Judge(const TXAes& aes, const QByteArray& file)
{
    if (file.size() < qsizetype(kBlock)) return {TXAes::DecWrongKey, 0};
    unsigned char header[kBlock];
    aes.AESDecBlk(reinterpret_cast<const unsigned char*>(file.constData()), header, kKey.data());
    if (header[4] != kMarker || header[5] != kMarker) return {TXAes::DecWrongKey, 0};
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{header[i]} << (8 * i);
    const auto stored = static_cast<std::int32_t>(bits);
    if (file.size() < stored || file.size() % qsizetype(kBlock) != 0) return {TXAes::DecBadLength, 0};
    const qsizetype dataBlocks = file.size() / qsizetype(kBlock) - 1;
    const qsizetype wanted = stored <= 0 ? 0 : (qsizetype(stored) + qsizetype(kBlock) - 1) / qsizetype(kBlock);
    if (dataBlocks < wanted) return {TXAes::DecTruncated, dataBlocks * qsizetype(kBlock)};
    return {TXAes::DecOk, std::max<qsizetype>(stored, 0)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString in = fuzz::ScratchFile(QStringLiteral("in.bin"));
    static const QString out = fuzz::ScratchFile(QStringLiteral("out.bin"));
    static const TXAes aes;
    if (size == 0) return 0;

    QByteArray file = fuzz::Bytes(data + 1, size - 1);
    if ((data[0] & 1) != 0 && file.size() >= qsizetype(kBlock)) {
        auto* header = reinterpret_cast<unsigned char*>(file.data());
        fuzz::Require(aes.AESEncBlk(header, header, kKey.data()) == 1, "header not encrypted");
    }
    fuzz::WriteInput(in, file);

    const int result = aes.AESDecFile(in.toStdString(), out.toStdString(), kKey.data());

    const Expected expected = Judge(aes, file);
    fuzz::Require(result == expected.result, "result outside the table for this file");
    fuzz::Require(fuzz::ReadBack(out).size() == expected.outputSize, "output not the size the result promises");
    return 0;
}
