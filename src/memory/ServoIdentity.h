#pragma once

#include "memory/VersionAnswer.h"

#include <cstdint>
#include <string>

// What the identity labels show about a servo. The texts are 8-bit (Latin-1) characters.
struct ServoIdentity {
    std::string name;
    std::string productionDate; // DateText
    std::string firmware;
};

// The 8 name bytes with every '*' shown as a space, ending early at a zero byte.
std::string NameText(const std::uint8_t* nameBytes);

// Kind-438 firmware text "V%.2d%.2d" over identity bytes 10 and 11, e.g. "V0102".
std::string FirmwareText438(std::uint8_t first, std::uint8_t second);

// Kinds 850 and 855: version from the answer, name and date from the 95-byte block.
ServoIdentity IdentityFromBlock(const VersionAnswer& answer, const std::uint8_t* block);

// Kind 438: from the 13-byte identity record.
ServoIdentity IdentityFrom438(const std::uint8_t* record);

// The kind a 95-byte parameter block names in its name bytes: the first three digits of the name's
// first run of digits ("SV*850HV" names 850), when they are the code of a kind whose parameter
// image is such a block. 0 when the name names none (a block that was never a servo's, a name
// without a model number). A plain parameter file carries no kind of its own: this is the only
// place it shows where it came from.
std::int32_t KindNamedInBlock(const std::uint8_t* block);
