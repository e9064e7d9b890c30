#pragma once

#include <cstdint>

// Puts a parameter image of a kind into the editor. The detection poll hands each newly attached
// servo's image over through this.
class ParameterDisplay {
public:
    virtual ~ParameterDisplay() = default;
    virtual void ShowParameters(std::int32_t kind, const std::uint8_t* image) = 0;
};
