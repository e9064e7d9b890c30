#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// One Intel HEX record line: ":" followed by hex pairs for the data length LL, the 16-bit load
// address (high byte first), the record type, the LL data bytes and the checksum, which makes
// the sum of all the record's bytes 0 modulo 256.

constexpr std::uint8_t kHexDataRecord = 0x00;
constexpr std::uint8_t kHexEndRecord = 0x01;
// Types 02 to 05 are the segment and linear address records and the start addresses.
constexpr std::uint8_t kHexLastKnownType = 0x05;

enum class HexRecordFault {
    None,
    NotARecord,      // the line does not start with ":"
    BadHexField,     // a character after ":" is not a hex digit
    LengthMismatch,  // not whole bytes, fewer than 5, or not the LL + 5 the length field says
    WrongChecksum,
};

// Length, address (2), type and checksum around at most 255 data bytes.
constexpr std::size_t kHexRecordFixedBytes = 5;
constexpr std::size_t kMaxHexRecordBytes = 255 + kHexRecordFixedBytes;

struct HexRecord {
    // Length, address high and low, type, data, checksum: in place rather than on the heap, as a
    // firmware text or HEX file is thousands of records.
    std::array<std::uint8_t, kMaxHexRecordBytes> storage{};
    std::size_t size = 0;
    HexRecordFault fault = HexRecordFault::None;

    std::uint8_t dataLength() const { return storage[0]; }
    std::uint16_t address() const { return static_cast<std::uint16_t>(storage[1] << 8 | storage[2]); }
    std::uint8_t type() const { return storage[3]; }
    const std::uint8_t* data() const { return storage.data() + 4; }
};

// The record's bytes when the line is a complete record with a right checksum; else the first
// fault found, in the order of the enum. The type is not looked at.
HexRecord ReadHexRecord(std::string_view line);

// The checksum byte of a record whose other bytes are `bytes`: the two's complement of their sum.
std::uint8_t IntelHexChecksum(const std::uint8_t* bytes, std::size_t count);
