#include "firmware/FirmwareFile.h"

FirmwareFile ParseFirmware(const std::vector<std::string>& text)
{
    FirmwareFile file;
    if (text.empty()) {
        file.fault = FirmwareFault::NoLine;
        return file;
    }
    const auto header = ReadHeader(text.front());
    if (!header) {
        file.fault = FirmwareFault::BadHexField;
        return file;
    }
    file.header = *header;

    file.lines.reserve(text.size());
    for (std::size_t j = 0; j < text.size(); ++j) {
        auto classified = ClassifyLine(text[j]);
        if (classified.fault != LineFault::None) {
            file.fault = classified.fault == LineFault::RecordTooLong ? FirmwareFault::RecordTooLong
                                                                        : FirmwareFault::BadHexField;
            file.faultLine = j;
            file.lines.clear();
            return file;
        }
        file.lines.push_back(classified.line);
    }
    return file;
}
