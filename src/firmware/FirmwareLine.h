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
    std::uint8_t checksum = 0;
};

struct FirmwareLine {
    std::optional<std::array<std::uint8_t, 2>> erase;  // the two erase arguments
    std::optional<DataRecord> record;
};

// Why a line after the header is damage. A single flipped bit garbles a whole cipher block of
// the plain text, so nothing short of a complete, well-formed line is sent.
enum class LineFault {
    None,
    NotALine,        // neither an erase line, an Intel HEX record nor empty
    BadHexField,     // a character that must be a hex digit is not one
    LengthMismatch,  // a record's length field does not match the bytes it carries
    WrongChecksum,   // a record's checksum does not match its bytes
    UnknownType,     // a record type other than 00 to 05
    RecordTooLong,   // a data record of more than kMaxRecordData data bytes
};

struct ClassifiedLine {
    FirmwareLine line;
    LineFault fault = LineFault::None;
    bool endRecord = false;  // the Intel HEX end-of-file record
};

// A line after the header: an erase line is "$" and four hex digits, the two erase arguments; a
// line with ":" is a complete Intel HEX record of a known type with a right checksum, of which
// only data records are sent; an empty line sends nothing; anything else is damage.
ClassifiedLine ClassifyLine(std::string_view line);
