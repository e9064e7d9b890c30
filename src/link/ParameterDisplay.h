#pragma once

#include <cstdint>

// Puts a parameter block into the editor, per servo kind. The detection poll hands each newly
// attached servo's block over through this.
class ParameterDisplay {
public:
    virtual ~ParameterDisplay() = default;
    virtual void ShowParameters850(const std::uint8_t* block) = 0;  // 95 bytes
    virtual void ShowParameters855(const std::uint8_t* block) = 0;  // 95 bytes
    virtual void ShowParameters438(const std::uint8_t* record) = 0; // 22 bytes
};
