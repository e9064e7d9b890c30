#include "firmware/HexRecord.h"

#include "firmware/FirmwareText.h"

#include <algorithm>

namespace {

constexpr std::size_t kFixedBytes = 5;  // length, address (2), type, checksum

HexRecord faulted(HexRecordFault fault)
{
    HexRecord record;
    record.fault = fault;
    return record;
}

}  // namespace

HexRecord ReadHexRecord(std::string_view line)
{
    if (line.empty() || line.front() != ':') return faulted(HexRecordFault::NotARecord);
    const std::string_view digits = line.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit)) return faulted(HexRecordFault::BadHexField);
    if (digits.size() % 2 != 0 || digits.size() < 2 * kFixedBytes) return faulted(HexRecordFault::LengthMismatch);

    HexRecord record;
    record.bytes.reserve(digits.size() / 2);
    for (std::size_t position = 2; position < line.size(); position += 2) record.bytes.push_back(*hexField(line, position));
    if (record.bytes.size() != record.dataLength() + kFixedBytes) return faulted(HexRecordFault::LengthMismatch);
    if (IntelHexChecksum(record.bytes.data(), record.bytes.size() - 1) != record.bytes.back())
        return faulted(HexRecordFault::WrongChecksum);
    return record;
}

std::uint8_t IntelHexChecksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(-sum);
}
