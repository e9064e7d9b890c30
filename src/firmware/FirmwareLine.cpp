#include "firmware/FirmwareLine.h"

#include "firmware/FirmwareText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kNameStart = 6;
constexpr std::size_t kNameWidth = 8;

// Pair m stands at positions 2m+2 and 2m+3, for every m below (L - 1) / 2.
std::optional<std::vector<std::uint8_t>> convertPairs(std::string_view line)
{
    std::vector<std::uint8_t> bytes;
    const std::size_t pairs = line.empty() ? 0 : (line.size() - 1) / 2;
    bytes.reserve(pairs);
    for (std::size_t m = 0; m < pairs; ++m) {
        const auto byte = hexField(line, 2 * m + 2);
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

ClassifiedLine classifyRecord(std::string_view line, FirmwareLine classified)
{
    const auto pairs = convertPairs(line);
    if (!pairs) return {classified, LineFault::BadHexField};
    const std::size_t dataLength = (*pairs)[0];
    if (dataLength > kMaxRecordData) return {classified, LineFault::RecordTooLong};
    const std::size_t bodyLength = 4 + dataLength;
    if (pairs->size() <= bodyLength) return {classified, LineFault::BadHexField};

    DataRecord record;
    std::copy_n(pairs->begin(), bodyLength, record.body.begin());
    record.bodyLength = bodyLength;
    record.checksum = (*pairs)[bodyLength];
    classified.record = record;
    return {classified, LineFault::None};
}

}  // namespace

std::optional<FirmwareHeader> ReadHeader(std::string_view line)
{
    const auto first = hexField(line, 2);
    const auto second = hexField(line, 4);
    if (!first || !second) return std::nullopt;

    FirmwareHeader header;
    header.ModelCode = {*first, *second};
    if (line.size() >= kNameStart) {
        for (char c : line.substr(kNameStart - 1, kNameWidth))
            if (c != ' ') header.ModelName.push_back(c);
    }
    header.hasMarker = line.find('@') != std::string_view::npos;
    return header;
}

ClassifiedLine ClassifyLine(std::string_view line)
{
    FirmwareLine classified;
    if (line.find('$') != std::string_view::npos) {
        const auto first = hexField(line, 2);
        const auto second = hexField(line, 4);
        if (!first || !second) return {classified, LineFault::BadHexField};
        classified.erase = std::array<std::uint8_t, 2>{*first, *second};
    }
    const bool isRecord = line.find(':') != std::string_view::npos && line.size() >= 9 && line.substr(7, 2) == "00";
    if (isRecord) return classifyRecord(line, classified);
    return {classified, LineFault::None};
}
