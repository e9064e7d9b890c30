/*
 * Gives one servo kind a private editor, rules and block editor, so bytes can be displayed into
 * controls and assembled back.
 */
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
    // The rules keep state_ by reference and read ServoKind only when a box toggles, so setting it
    // here still reaches them.
    state_.ServoKind = kind;
}

void HeadlessEditor::show(const std::uint8_t* block)
{
    blocks_.ShowOwnParameters(state_.ServoKind, block);
}

void HeadlessEditor::build(std::uint8_t* block)
{
    blocks_.BuildParameters(state_.ServoKind, block);
}
