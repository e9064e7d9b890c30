#pragma once

#include "link/ParameterDisplay.h"
#include "link/ShownServo.h"
#include "params/editor/ParameterEditor.h"

#include <cstdint>
#include <functional>

// Moves a parameter block between servo memory layout and the editor's controls, per kind:
// display (block to editor) and assembly (editor to block, in place, leaving every byte the
// editor does not own as it was). A display is a fill: it moves one control after another, each
// raising its own change, and says once when every control holds the block's value.
class BlockEditor : public ParameterDisplay {
public:
    BlockEditor(ParameterEditor& editor, ShownServo& shown);

    // The codec of `kind`; kinds without an editor page are left alone.
    void ShowParameters(std::int32_t kind, const std::uint8_t* image) override;
    void BuildParameters(std::int32_t kind, std::uint8_t* image);
    // As ShowParameters, but a kind-850 block without overload protection shows its own level
    // bytes (disabled), not those of an earlier display.
    void ShowOwnParameters(std::int32_t kind, const std::uint8_t* image);

    void ShowParameters850(const std::uint8_t* block);   // 95 bytes
    void ShowParameters855(const std::uint8_t* block);   // 95 bytes
    void ShowParameters438(const std::uint8_t* record);  // 22 bytes

    void BuildParameters850(std::uint8_t* block);   // 95 bytes, in place
    void BuildParameters855(std::uint8_t* block);   // 95 bytes, in place
    void BuildParameters438(std::uint8_t* record);  // 22 bytes, in place

    // The top of lbl2 as laid out at start-up; the rows of kinds 850 and 438 are placed from it.
    void setParamRowTop(std::uint16_t top) { ParamRowTop = top; }

    // True while a display fills the controls: a change seen then is one step of many.
    bool filling() const { return filling_; }
    // Called at the end of every display, once every control holds the block's value.
    void setFilledListener(std::function<void()> listener) { filledListener_ = std::move(listener); }

private:
    class Fill;

    ParameterEditor& editor_;
    ShownServo& shown_;
    std::uint16_t ParamRowTop = 0;
    bool filling_ = false;
    std::function<void()> filledListener_;
};
