#pragma once

#include "firmware/FirmwareFile.h"

#include <QString>
#include <cstdint>

class TXAes;

// A 64 KiB image is about 200 KB of plain text. A file far above that is no firmware, and reading
// it whole would take many times its size in memory: it is refused before decrypting.
constexpr qint64 kMaxFirmwareFileSize = qint64(2) << 20;

// Reads the picked firmware file, decrypts it in memory with xs1 under the firmware key and parses
// its plain text; of a file above kMaxFirmwareFileSize no more than one byte past it is read, and it
// is refused undecrypted. Only a regular file is opened. The plain text is never
// written to a file.
FirmwareFile DecryptAndLoad(TXAes& xs1, const QString& pickedPath, std::uint8_t keyByte);
