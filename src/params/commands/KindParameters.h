#pragma once

#include <cstdint>

class AdapterChannel;
struct ServoKind;

// Reads the servo's present parameter image of `kind` from its address. True when it came.
bool ReadParameterImage(AdapterChannel& channel, const ServoKind& kind, std::uint8_t* image);
bool ReadParameterImage(AdapterChannel& channel, std::int32_t kind, std::uint8_t* image);

// Writes a parameter image of `kind` where the kind takes it (through its write frame where it
// has one). True when the servo took it.
bool WriteParameterImage(AdapterChannel& channel, const ServoKind& kind, const std::uint8_t* image);
