#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Line 0 of the plain firmware text: "@", the two ModelCode bytes as hex fields, then the
// model name.
struct FirmwareHeader {
    std::array<std::uint8_t, 2> ModelCode{};
    std::string ModelName;  // up to 8 characters from position 6, every space removed
    bool hasMarker = false; // "@" anywhere in the line
};

// nullopt when a ModelCode field does not convert. The fields are converted and the name
// taken before the marker is looked at.
std::optional<FirmwareHeader> ReadHeader(std::string_view line);

// The most data bytes a record may carry: 4 bytes of length, address and type plus the data
// must fit the 21 payload bytes behind the write frame's tag.
constexpr std::size_t kMaxRecordData = 17;

// An Intel HEX data record as the boot loader receives it: length, address high and low,
// type and the data bytes; and the checksum byte the boot loader must answer.
struct DataRecord {
    std::array<std::uint8_t, 4 + kMaxRecordData> body{};
    std::size_t bodyLength = 0;  // 4 + LL
    std::uint8_t checksum = 0;   // as the file states it
};

struct FirmwareLine {
    std::optional<std::array<std::uint8_t, 2>> erase;  // the two erase arguments
    std::optional<DataRecord> record;
};

enum class LineFault {
    None,
    BadHexField,    // a hex field does not convert, or the record ends before its checksum
    RecordTooLong,  // more than kMaxRecordData data bytes
};

struct ClassifiedLine {
    FirmwareLine line;
    LineFault fault = LineFault::None;
};

// Erase line: "$" anywhere, arguments at positions 2-3 and 4-5. Data record: ":" anywhere
// and positions 8-9 exactly "00"; converted pair by pair from position 2. A line may be both;
// a line that is neither gives an empty FirmwareLine.
ClassifiedLine ClassifyLine(std::string_view line);
