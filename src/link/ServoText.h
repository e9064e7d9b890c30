#pragma once

#include <QString>
#include <string_view>

// Texts read from servo memory (names, dates, versions) are single-byte characters. They are
// kept as the servo's bytes and decoded only to be shown or compared as text.
inline QString ServoText(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
