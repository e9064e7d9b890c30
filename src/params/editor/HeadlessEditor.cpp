#include "params/editor/HeadlessEditor.h"

#include "memory/MemoryMap.h"

#include <algorithm>
#include <array>

std::size_t editorBlockLength(std::int32_t code)
{
    const ServoKind* kind = FindServoKind(code);
    return kind && kind->hasEditor ? kind->parameters.length : 0;
}

HeadlessEditor::HeadlessEditor(std::int32_t kind)
{
    state_.ServoKind = kind;
}

void HeadlessEditor::show(const std::uint8_t* block)
{
    switch (state_.ServoKind) {
    case kKind850:
        if (!(block[block850::OptionFlags] & option850::OverloadProtection)) {
            // The display leaves the level editors alone when protection is off; showing the
            // block with it on first puts the block's own levels there.
            std::array<std::uint8_t, kBlockLength> withLevels;
            std::copy_n(block, kBlockLength, withLevels.begin());
            withLevels[block850::OptionFlags] |= option850::OverloadProtection;
            blocks_.ShowParameters850(withLevels.data());
        }
        blocks_.ShowParameters850(block);
        break;
    default: blocks_.ShowParameters(state_.ServoKind, block); break;
    }
}

void HeadlessEditor::build(std::uint8_t* block)
{
    blocks_.BuildParameters(state_.ServoKind, block);
}
