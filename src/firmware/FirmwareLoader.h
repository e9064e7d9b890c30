#pragma once

#include "firmware/FirmwareFile.h"

#include <QString>
#include <cstdint>

class TXAes;

// Decrypts the picked firmware file with xs1 under the firmware key and parses its plain text.
// The plain text goes to a file created exclusively and owner-only inside a fresh private
// temporary directory, and is removed with it before this returns, on every path.
FirmwareFile DecryptAndLoad(TXAes& xs1, const QString& pickedPath, std::uint8_t keyByte);
