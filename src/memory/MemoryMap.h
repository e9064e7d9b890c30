#pragma once

#include <cstddef>
#include <cstdint>

// Where each servo record lives and how long it is, and the byte offsets inside the records
// that the program interprets. Bytes not named here are carried unchanged from read to write.

// Transactions (command bytes are in link/AdapterChannel.h).
constexpr std::uint16_t kVersionAddress = 0x0000;
constexpr std::uint16_t kVersionLength = 4;
constexpr std::uint16_t kBlockAddress = 0x0000;        // kinds 850, 855, 760: read and written whole
constexpr std::uint16_t kBlockLength = 95;
constexpr std::uint16_t kIdentity438Address = 0x55AA;
constexpr std::uint16_t kIdentity438Length = 13;
constexpr std::uint16_t kRecord438Address = 0x55A7;
constexpr std::uint16_t kRecord438Length = 22;
constexpr std::uint16_t kWriteImage438Address = 0x55A9;
constexpr std::uint16_t kWriteImage438Length = 23;
constexpr std::uint16_t kRestoreDefaultsAddress = 0x0000;
constexpr std::uint16_t kRestoreDefaultsLength = 1;
constexpr std::uint8_t kRestoreDefaultsDone = 0xAA;    // the reply byte of a servo that restored

constexpr std::size_t kNameLength = 8;

// Type byte of the version answer.
constexpr std::uint8_t kType850 = 0x03;
constexpr std::uint8_t kType855 = 0x04;
constexpr std::uint8_t kType760 = 0x02;
constexpr std::uint8_t kType438 = 0xA5;

// Kind-850 parameter block (95 bytes at address 0); multi-byte values high byte first.
namespace block850 {
constexpr std::size_t PulseUpper = 0;   // 16 bits, counts of 1/6.125 us
constexpr std::size_t PulseLower = 2;   // 16 bits
constexpr std::size_t Travel = 4;
constexpr std::size_t TravelCopy = 5;   // written equal to Travel, never read
constexpr std::size_t Neutral = 6;      // offset + 128
constexpr std::size_t Sensitivity = 12; // code in the high nibble
constexpr std::size_t OptionFlags = 37;
constexpr std::size_t TuningSelect = 38; // bit 6: the editor shows tuning set 1 instead of 0
constexpr std::uint8_t TuningSelectSet1 = 0x40;
constexpr std::size_t ProductionDay = 48;
constexpr std::size_t ProductionMonth = 49;
constexpr std::size_t ProductionYear = 50; // year minus 2000
constexpr std::size_t Overload1Power = 53;
constexpr std::size_t Overload1Time = 54;  // counts of 0.102 s
constexpr std::size_t Overload2Power = 55;
constexpr std::size_t Overload2Time = 56;
constexpr std::size_t Overload3Power = 57;
constexpr std::size_t Overload3Time = 58;
constexpr std::size_t Name = 64;           // 8 bytes

// Offsets of one tuning set's damping factor (16 bits) and PWM power byte.
struct TuningSet {
    std::size_t damping;
    std::size_t power;
};
constexpr TuningSet TuningSets[4] = {{10, 18}, {39, 19}, {41, 17}, {43, 15}};
constexpr int PowerSet3Offset = 20; // set 3 stores the edited power minus this (modulo 256)
}  // namespace block850

// Option flags, byte 37 of the kind-850 block (bits 1 and 0 also in the kind-855 block).
namespace option850 {
constexpr std::uint8_t OverloadProtection = 0x80;
constexpr std::uint8_t LostSignalHold = 0x40;
constexpr std::uint8_t LostSignalNeutral = 0x20; // only with LostSignalHold
constexpr std::uint8_t SoftStart = 0x10;
constexpr std::uint8_t NarrowBand = 0x08;
constexpr std::uint8_t SanwaSsr = 0x04;
constexpr std::uint8_t Inversion = 0x02;
constexpr std::uint8_t DirectionCompanion = 0x01;
}  // namespace option850

// Kind-855 parameter block: the same 95 bytes; identity bytes as in block850.
namespace block855 {
constexpr std::size_t Power = 18;
constexpr std::size_t OptionFlags = 37; // Inversion and DirectionCompanion of option850
constexpr std::size_t ProPtlTime = 54;  // counts of 0.1 s
}  // namespace block855

// Kind-438 identity record (13 bytes at 0x55AA).
namespace identity438 {
constexpr std::size_t Name = 0;          // 8 bytes
constexpr std::size_t PackedDate = 8;    // 16 bits: year-2000 in 15..9, month 8..5, day 4..0
constexpr std::size_t Firmware1 = 10;
constexpr std::size_t Firmware2 = 11;
}  // namespace identity438

// Kind-438 parameter record (22 bytes at 0x55A7).
namespace record438 {
constexpr std::size_t Damping = 1;
constexpr std::size_t Sensitivity = 2;
constexpr std::size_t Power = 6;
constexpr std::size_t TravelCopy = 8;    // written equal to Travel, never read
constexpr std::size_t Travel = 9;
constexpr std::size_t SoftStart = 10;    // <= 10 on; written 10 or 255
constexpr std::size_t Overload1Power = 12;
constexpr std::size_t Overload1Time = 13; // counts of 0.077 s
constexpr std::size_t Overload2Power = 14;
constexpr std::size_t Overload2Time = 15;
constexpr std::size_t Overload3Power = 16;
constexpr std::size_t Overload3Time = 17;
constexpr std::size_t OptionFlags = 20;
constexpr std::uint8_t Inversion = 0x01;
constexpr std::uint8_t NarrowBand = 0x10;
constexpr std::uint8_t LostSignalHold = 0x20;
}  // namespace record438

// Big-endian 16-bit value at `bytes`.
constexpr std::uint16_t ReadWord(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

constexpr void WriteWord(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value & 0xFF);
}
