#include "firmware/FirmwareFile.h"

namespace {

FirmwareFile faulted(FirmwareFault fault, std::size_t line = 0, LineFault lineFault = LineFault::None)
{
    FirmwareFile file;
    file.fault = fault;
    file.faultLine = line;
    file.lineFault = lineFault;
    return file;
}

}  // namespace

FirmwareFile ParseFirmware(const std::vector<std::string_view>& text)
{
    if (text.empty()) return faulted(FirmwareFault::NoLine);
    const auto header = ReadHeader(text.front());
    if (!header) return faulted(FirmwareFault::BadLine, 0, LineFault::BadHexField);

    FirmwareFile file;
    file.header = *header;
    file.lines.reserve(text.size());
    // This empty entry for the header keeps lines[j] in step with text[j].
    file.lines.emplace_back();
    bool ended = false;
    for (std::size_t j = 1; j < text.size(); ++j) {
        // Once the end record has been seen, only empty lines may follow it. The end record's own
        // line is kept in lines.
        if (ended && !text[j].empty()) return faulted(FirmwareFault::AfterEndRecord, j);
        const ClassifiedLine classified = ClassifyLine(text[j]);
        if (classified.fault != LineFault::None) return faulted(FirmwareFault::BadLine, j, classified.fault);
        ended = ended || classified.endRecord;
        file.lines.push_back(classified.line);
    }
    if (!ended) return faulted(FirmwareFault::NoEndRecord, text.size() - 1);
    return file;
}
