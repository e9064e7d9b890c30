#pragma once

#include "link/LinkState.h"
#include "link/ShownServo.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorRules.h"
#include "params/editor/ParameterEditor.h"

#include <cstddef>
#include <cstdint>

// Length of a kind's parameter block as the editor displays and assembles it: 95 bytes for
// kinds 850 and 855, the 22-byte record for kind 438, 0 for kinds the editor does not show.
std::size_t editorBlockLength(std::int32_t kind);

// An editor of its own, wired as the window wires it, for turning a block into named values
// and back without touching the window's editor.
class HeadlessEditor {
public:
    explicit HeadlessEditor(std::int32_t kind);

    // Displays the block as the window does. A kind-850 block without overload protection
    // shows its own level bytes (disabled), not those of an earlier display.
    void show(const std::uint8_t* block);
    // Assembles the controls into the block, in place, as the window's Write and Save do.
    void build(std::uint8_t* block);

    std::int32_t kind() const { return state_.ServoKind; }
    ParameterEditor& editor() { return editor_; }
    EditorRules& rules() { return rules_; }

private:
    LinkState state_;
    ShownServo shown_;
    ParameterEditor editor_;
    EditorRules rules_{editor_, state_};
    BlockEditor blocks_{editor_, shown_};
};
