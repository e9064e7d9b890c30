/*
 * Checks one Intel HEX line and copies its bytes into a fixed buffer, stopping at the first fault
 * in the order the fault enum lists them; it also computes the record checksum that both this
 * check and the packer use.
 */
#include "firmware/HexRecord.h"

#include "firmware/FirmwareText.h"

#include <algorithm>

namespace {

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
    if (digits.size() % 2 != 0 || digits.size() < 2 * kHexRecordFixedBytes)
        return faulted(HexRecordFault::LengthMismatch);
    const std::size_t size = digits.size() / 2;
    // The first pair after ':' is the length byte LL: ":0300300002337A1E" has 16 digits, so 8
    // bytes, which matches 3 + 5.
    if (size != *hexField(line, 2) + kHexRecordFixedBytes) return faulted(HexRecordFault::LengthMismatch);

    HexRecord record;
    record.size = size;
    for (std::size_t i = 0; i < size; ++i) record.storage[i] = *hexField(line, 2 + 2 * i);
    if (IntelHexChecksum(record.storage.data(), size - 1) != record.storage[size - 1])
        return faulted(HexRecordFault::WrongChecksum);
    return record;
}

std::uint8_t IntelHexChecksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    // The sum is negated: a sum of 0xE2 gives 0x1E, so all of the record's bytes together total 0
    // modulo 256.
    return static_cast<std::uint8_t>(-sum);
}
