/*
 * Copies the four answer bytes in order and prints the three version bytes as two hex digits each,
 * which fills the 8-byte buffer exactly.
 */
#include "memory/VersionAnswer.h"

#include <cstdio>

VersionAnswer VersionAnswer::FromBytes(const std::uint8_t* bytes)
{
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::string VersionAnswer::FirmwareText() const
{
    char text[8];
    std::snprintf(text, sizeof text, "V%.2X%.2X%.2X", unsigned{version1}, unsigned{version2}, unsigned{version3});
    return text;
}
