/*
 * Reads Intel HEX text line by line into a list of byte writes. Each record's 16-bit offset
 * becomes a full address through the current base, and the image is built only when the
 * end-of-file record arrives. Every failure carries the 1-based line where it was found.
 */
#include "firmware/fwpack/IntelHex.h"

#include "text/TextLines.h"

#include <utility>
#include <vector>

namespace {

const char* recordError(HexRecordFault fault)
{
    switch (fault) {
    case HexRecordFault::None:
        break;
    case HexRecordFault::NotARecord:
    case HexRecordFault::BadHexField:
        return "not an Intel HEX record";
    case HexRecordFault::LengthMismatch:
        return "record length does not match its byte count";
    case HexRecordFault::WrongChecksum:
        return "wrong record checksum";
    }
    return "";
}

IntelHexResult failure(std::string error, std::size_t line)
{
    IntelHexResult result;
    result.error = std::move(error);
    result.line = line;
    return result;
}

}  // namespace

IntelHexResult ReadIntelHex(std::string_view text)
{
    IntelHexResult result;
    std::uint32_t base = 0;
    std::vector<MemoryImage::Entry> writes;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t lineNumber = i + 1;
        const std::string_view line = lines[i];
        // Blank lines are skipped rather than refused.
        if (line.empty()) continue;
        const HexRecord record = ReadHexRecord(line);
        if (record.fault != HexRecordFault::None) return failure(recordError(record.fault), lineNumber);

        const std::size_t count = record.dataLength();
        const std::uint32_t offset = record.address();
        const std::uint8_t* data = record.data();
        switch (record.type()) {
        case kHexDataRecord:
            // The offset wraps inside the 64 KiB window: offset 0xFFFF with two bytes writes base
            // + 0xFFFF and base + 0x0000.
            for (std::size_t k = 0; k < count; ++k) writes.emplace_back(base + ((offset + k) & 0xFFFF), data[k]);
            break;
        case kHexEndRecord:
            result.image = MemoryImage::fromWrites(std::move(writes));
            return result;
        case 0x02:
        case 0x04:
            if (count != 2) return failure("address record must carry 2 bytes", lineNumber);
            // A segment record (02) carrying 0x1000 sets base 0x10000 by a shift of 4; a linear
            // record (04) carrying 0x0001 sets 0x10000 by a shift of 16.
            base = static_cast<std::uint32_t>(data[0] << 8 | data[1]) << (record.type() == 0x02 ? 4 : 16);
            break;
        case 0x03:
        case 0x05:
            break;
        default:
            return failure("unknown record type", lineNumber);
        }
    }
    // The error is reported at the last line read.
    return failure("no end-of-file record", lines.size());
}
