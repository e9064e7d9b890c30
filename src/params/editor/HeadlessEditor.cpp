#include "params/editor/HeadlessEditor.h"

#include "memory/MemoryMap.h"

#include <algorithm>
#include <array>

std::size_t editorBlockLength(std::int32_t kind)
{
    switch (kind) {
    case kKind850:
    case kKind855: return kBlockLength;
    case kKind438: return kRecord438Length;
    default: return 0;
    }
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
    case kKind855: blocks_.ShowParameters855(block); break;
    case kKind438: blocks_.ShowParameters438(block); break;
    default: break;
    }
}

void HeadlessEditor::build(std::uint8_t* block)
{
    switch (state_.ServoKind) {
    case kKind850: blocks_.BuildParameters850(block); break;
    case kKind855: blocks_.BuildParameters855(block); break;
    case kKind438: blocks_.BuildParameters438(block); break;
    default: break;
    }
}
