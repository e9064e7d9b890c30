/*
 * Classifies one line of the plain firmware text and reads the header line. ClassifyLine chooses
 * by the first character: a "$" line goes to the erase reader and any other line to the Intel HEX
 * reader. Faults from the Intel HEX reader are mapped onto LineFault. Only erase arguments and
 * data records end up in the FirmwareLine; other known record types can only set endRecord.
 */
#include "firmware/FirmwareLine.h"

#include "firmware/FirmwareText.h"
#include "firmware/HexRecord.h"

#include <algorithm>

namespace {

constexpr std::size_t kNameStart = 6;
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kEraseLineLength = 5;  // "$" and four hex digits

ClassifiedLine damaged(LineFault fault)
{
    ClassifiedLine classified;
    classified.fault = fault;
    return classified;
}

ClassifiedLine classifyErase(std::string_view line)
{
    // Only the length and the two hex fields are checked here, because ClassifyLine has already
    // seen the "$". For "$0A1F" the fields at positions 2 and 4 give 0x0A and 0x1F.
    if (line.size() != kEraseLineLength) return damaged(LineFault::NotALine);
    const auto first = hexField(line, 2);
    const auto second = hexField(line, 4);
    if (!first || !second) return damaged(LineFault::BadHexField);
    ClassifiedLine classified;
    classified.line.erase = std::array<std::uint8_t, 2>{*first, *second};
    return classified;
}

LineFault lineFault(HexRecordFault fault)
{
    switch (fault) {
    case HexRecordFault::None:
        break;
    case HexRecordFault::NotARecord:
        return LineFault::NotALine;
    case HexRecordFault::BadHexField:
        return LineFault::BadHexField;
    case HexRecordFault::LengthMismatch:
        return LineFault::LengthMismatch;
    case HexRecordFault::WrongChecksum:
        return LineFault::WrongChecksum;
    }
    return LineFault::None;
}

ClassifiedLine classifyRecord(std::string_view line)
{
    const HexRecord record = ReadHexRecord(line);
    if (record.fault != HexRecordFault::None) return damaged(lineFault(record.fault));
    // The type is checked before endRecord is set, so a record of unknown type never counts as the
    // end.
    if (record.type() > kHexLastKnownType) return damaged(LineFault::UnknownType);

    ClassifiedLine classified;
    classified.endRecord = record.type() == kHexEndRecord;
    // A record of another known type carries nothing to send and returns with an empty line.
    if (record.type() != kHexDataRecord) return classified;
    if (record.dataLength() > kMaxRecordData) return damaged(LineFault::RecordTooLong);
    DataRecord data;
    // The storage holds the body followed by the checksum, so size - 1 is the body length. A
    // record with 16 data bytes gives a bodyLength of 20.
    data.bodyLength = record.size - 1;
    std::copy_n(record.storage.begin(), data.bodyLength, data.body.begin());
    data.checksum = record.storage[record.size - 1];
    classified.line.record = data;
    return classified;
}

}  // namespace

std::optional<FirmwareHeader> ReadHeader(std::string_view line)
{
    const auto first = hexField(line, 2);
    const auto second = hexField(line, 4);
    if (!first || !second) return std::nullopt;

    FirmwareHeader header;
    header.ModelCode = {*first, *second};
    // The name starts at index 5, the sixth character, so a shorter line leaves the name empty.
    if (line.size() >= kNameStart) {
        for (char c : line.substr(kNameStart - 1, kNameWidth))
            if (c != ' ') header.ModelName.push_back(c);
    }
    header.hasMarker = line.find('@') != std::string_view::npos;
    return header;
}

ClassifiedLine ClassifyLine(std::string_view line)
{
    // An empty line has nothing to send and is no fault.
    if (line.empty()) return {};
    if (line.front() == '$') return classifyErase(line);
    return classifyRecord(line);
}
