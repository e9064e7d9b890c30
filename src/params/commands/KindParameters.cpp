#include "params/commands/KindParameters.h"

#include "link/AdapterChannel.h"
#include "link/LinkState.h"
#include "params/editor/BlockEditor.h"
#include "memory/MemoryMap.h"

void ShowParametersOfKind(BlockEditor& editor, std::int32_t kind, const std::uint8_t* block)
{
    switch (kind) {
    case kKind850: editor.ShowParameters850(block); break;
    case kKind855: editor.ShowParameters855(block); break;
    case kKind438: editor.ShowParameters438(block); break;
    default: break;
    }
}

void BuildParametersOfKind(BlockEditor& editor, std::int32_t kind, std::uint8_t* block)
{
    switch (kind) {
    case kKind850: editor.BuildParameters850(block); break;
    case kKind855: editor.BuildParameters855(block); break;
    case kKind438: editor.BuildParameters438(block); break;
    default: break;
    }
}

std::uint16_t ParameterImageLength(std::int32_t kind)
{
    return kind == kKind438 ? kRecord438Length : kBlockLength;
}

bool ReadParameterImage(AdapterChannel& channel, std::int32_t kind, std::uint8_t* image)
{
    const std::uint16_t address = kind == kKind438 ? kRecord438Address : kBlockAddress;
    return channel.ReadServoData(cmdReadMemory, address, image, ParameterImageLength(kind));
}
