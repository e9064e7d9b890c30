#include "memory/ServoIdentity.h"

#include "memory/MemoryMap.h"
#include "memory/ProductionDate.h"

#include <cstdio>

std::string NameText(const std::uint8_t* nameBytes)
{
    std::string name;
    for (std::size_t i = 0; i < kNameLength && nameBytes[i] != 0; ++i)
        name += nameBytes[i] == '*' ? ' ' : static_cast<char>(nameBytes[i]);
    return name;
}

std::string FirmwareText438(std::uint8_t first, std::uint8_t second)
{
    char text[12];
    std::snprintf(text, sizeof text, "V%.2d%.2d", int{first}, int{second});
    return text;
}

ServoIdentity IdentityFromBlock(const VersionAnswer& answer, const std::uint8_t* block)
{
    return {NameText(block + block850::Name), DateText(BlockProductionDate(block)), answer.FirmwareText()};
}

ServoIdentity IdentityFrom438(const std::uint8_t* record)
{
    return {NameText(record + identity438::Name),
            DateText(PackedProductionDate(ReadWord(record + identity438::PackedDate))),
            FirmwareText438(record[identity438::Firmware1], record[identity438::Firmware2])};
}
