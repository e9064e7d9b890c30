#pragma once

#include <cstdint>

class AdapterChannel;
class BlockEditor;

// The editor's display and assembly chosen by servo kind. Kinds without an editor page
// (760, none) are left alone: nothing is shown and the bytes stay as they are.
void ShowParametersOfKind(BlockEditor& editor, std::int32_t kind, const std::uint8_t* block);
void BuildParametersOfKind(BlockEditor& editor, std::int32_t kind, std::uint8_t* block);

// Bytes of a kind's parameter image: the 22-byte record of kind 438, else the 95-byte block.
std::uint16_t ParameterImageLength(std::int32_t kind);

// Reads the servo's present parameter image of `kind` from its address. True when it came.
bool ReadParameterImage(AdapterChannel& channel, std::int32_t kind, std::uint8_t* image);
