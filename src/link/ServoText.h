#pragma once

#include <QString>
#include <string>

// Texts read from servo memory (names, dates, versions) are single-byte characters.
inline QString ServoText(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
