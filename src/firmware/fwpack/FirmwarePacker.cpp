/*
 * Builds the plain firmware text from a memory image. It writes a header line made of "@", the
 * model code in hex and the name, then the erase lines for the touched pages, then the data
 * records and the end record. Each part follows ascending address order because the image iterates
 * that way. PackFirmware validates its input before any helper runs, so the helpers can rely on a
 * non-empty image below 64 KiB and a name of 1 to 8 characters.
 */
#include "firmware/fwpack/FirmwarePacker.h"

#include "firmware/BootProtocol.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kRecordData = 16;
constexpr std::size_t kNameWidth = 8;
constexpr std::uint32_t kImageEnd = 0x10000;

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

std::string nameError(const std::string& name)
{
    if (name.empty() || name.size() > kNameWidth) return "the model name must have 1 to 8 characters";
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // '$' and ':' are the characters that begin erase and record lines, so the header's name
        // may not hold them.
        if (u < 0x20 || u > 0x7E || c == '$' || c == ':') return "the model name must be printable ASCII without '$' or ':'";
    }
    return {};
}

void appendEraseLines(const MemoryImage& image, std::string& text)
{
    std::uint32_t first = 0, last = 0;
    bool open = false;
    for (const auto& [address, byte] : image) {
        const std::uint32_t page = address / kBootPageSize;
        // The image is sorted, so page never falls below last, and a byte in the same or the next
        // page extends the run: pages 0, 1 and 3 give "$0001" and then "$0303".
        if (open && page <= last + 1) {
            last = page;
            continue;
        }
        // With 256-byte pages and addresses below 0x10000, each page number fits the single byte
        // written here.
        if (open) text += "$" + hex({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last)}) + "\r\n";
        first = last = page;
        open = true;
    }
    if (open) text += "$" + hex({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last)}) + "\r\n";
}

void appendRecord(std::uint32_t address, const std::vector<std::uint8_t>& data, std::string& text)
{
    std::vector<std::uint8_t> record{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address & 0xFF), 0x00};
    record.insert(record.end(), data.begin(), data.end());
    // The checksum covers the length, both address bytes, type 00 and the data.
    record.push_back(IntelHexChecksum(record.data(), record.size()));
    text += ":" + hex(record) + "\r\n";
}

// Contiguous bytes go into records that end at 16-byte boundaries.
void appendDataRecords(const MemoryImage& image, std::string& text)
{
    std::vector<std::uint8_t> data;
    std::uint32_t start = 0;
    for (const auto& [address, byte] : image) {
        // A record ends at a gap or where the next address starts a new 16-byte line: bytes 0x0E
        // to 0x11 give a 2-byte record at 0x0E and another at 0x10.
        const bool continues = !data.empty() && address == start + data.size() && address % kRecordData != 0;
        if (!continues && !data.empty()) {
            appendRecord(start, data, text);
            data.clear();
        }
        if (data.empty()) start = address;
        data.push_back(byte);
    }
    if (!data.empty()) appendRecord(start, data, text);
}

}  // namespace

PackResult PackFirmware(const MemoryImage& image, std::array<std::uint8_t, 2> modelCode, const std::string& modelName)
{
    if (const std::string error = nameError(modelName); !error.empty()) return {{}, error};
    if (image.empty()) return {{}, "the image holds no data"};
    if (image.rbegin()->first >= kImageEnd) return {{}, "the image reaches beyond the 64 KiB the boot loader addresses"};

    PackResult result;
    result.plainText = "@" + hex({modelCode[0], modelCode[1]}) + modelName + "\r\n";
    appendEraseLines(image, result.plainText);
    appendDataRecords(image, result.plainText);
    result.plainText += ":00000001FF\r\n";
    return result;
}
