/*
 * Turns raw name, date and firmware bytes into identity texts for both layouts, the 95-byte block
 * with its version answer and the 13-byte kind-438 record, and finds the kind that a block's name
 * bytes name.
 */
#include "memory/ServoIdentity.h"

#include "memory/MemoryMap.h"
#include "memory/ProductionDate.h"
#include "memory/ServoKinds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

std::string NameText(const std::uint8_t* nameBytes)
{
    std::string name;
    // At most kNameLength bytes are read, so a name with no zero byte still ends after eight
    // characters.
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

std::int32_t KindNamedInBlock(const std::uint8_t* block)
{
    const std::string name = NameText(block + block850::Name);
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if(name.begin(), name.end(), isDigit);
    // Example: "SV*850HV" becomes "SV 850HV", whose digit run "850" has three digits and gives
    // 850; a run "85" gives 0, and "8501" still gives 850.
    const auto end = std::find_if_not(first, name.end(), isDigit);
    constexpr std::ptrdiff_t kCodeDigits = 3;
    if (end - first < kCodeDigits) return kKindNone;
    const std::int32_t code = std::stoi(std::string(first, first + kCodeDigits));
    const ServoKind* kind = FindServoKind(code);
    // The code 438 is refused here because that kind's image is the 22-byte record, not a block.
    return kind && kind->parameters.length == kBlockLength ? code : kKindNone;
}
