#include "firmware/fwpack/IntelHex.h"

#include "firmware/FirmwareText.h"

#include <optional>
#include <vector>

namespace {

std::optional<std::vector<std::uint8_t>> recordBytes(std::string_view line)
{
    if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t position = 2; position < line.size(); position += 2) {
        const auto byte = hexField(line, position);
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

IntelHexResult failure(std::string error, std::size_t line)
{
    IntelHexResult result;
    result.error = std::move(error);
    result.line = line;
    return result;
}

}  // namespace

std::uint8_t IntelHexChecksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(-sum);
}

IntelHexResult ReadIntelHex(std::string_view text)
{
    IntelHexResult result;
    std::uint32_t base = 0;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t lineNumber = i + 1;
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        const auto bytes = recordBytes(line);
        if (!bytes) return failure("not an Intel HEX record", lineNumber);
        const std::size_t count = (*bytes)[0];
        if (bytes->size() != count + 5) return failure("record length does not match its byte count", lineNumber);
        if (IntelHexChecksum(bytes->data(), bytes->size() - 1) != bytes->back())
            return failure("wrong record checksum", lineNumber);

        const std::uint32_t offset = static_cast<std::uint32_t>((*bytes)[1] << 8 | (*bytes)[2]);
        const std::uint8_t* data = bytes->data() + 4;
        switch ((*bytes)[3]) {
        case 0x00:
            for (std::size_t k = 0; k < count; ++k) result.image[base + ((offset + k) & 0xFFFF)] = data[k];
            break;
        case 0x01:
            return result;
        case 0x02:
        case 0x04:
            if (count != 2) return failure("address record must carry 2 bytes", lineNumber);
            base = static_cast<std::uint32_t>(data[0] << 8 | data[1]) << ((*bytes)[3] == 0x02 ? 4 : 16);
            break;
        case 0x03:
        case 0x05:
            break;
        default:
            return failure("unknown record type", lineNumber);
        }
    }
    return failure("no end-of-file record", lines.size());
}
