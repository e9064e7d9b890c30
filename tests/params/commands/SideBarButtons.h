#pragma once

#include "params/commands/ServoCommands.h"
#include "platform/UserSeams.h"

// The window's Read, Write and Default buttons: Shift held as one is pressed chooses the
// engineering files.
inline CommandOutcome ReadButton(ServoCommands& commands, const KeyboardState& keyboard)
{
    return commands.read(keyboard.shiftHeld() ? ReadMode::HighLevel : ReadMode::Plain);
}

inline CommandOutcome WriteButton(ServoCommands& commands, const KeyboardState& keyboard)
{
    return keyboard.shiftHeld() ? commands.writeEngineering() : commands.writeEditor();
}

inline CommandOutcome DefaultButton(ServoCommands& commands, const KeyboardState&)
{
    return commands.restoreDefaults();
}
