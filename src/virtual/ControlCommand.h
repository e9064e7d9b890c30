#pragma once

#include "sim/SimulatedAdapter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One line of the virtual adapter's control input.
struct ControlCommand {
    enum class Action { Plug, Unplug, ServoOn, ServoOff, Kind, InjectFault, Quit };
    Action action = Action::Plug;
    std::int32_t kind = 0;  // Kind: the servo kind from now on
    Fault fault{};          // InjectFault: what happens to the nth request from now
    std::size_t nth = 1;
    std::optional<std::uint8_t> command{};  // InjectFault: count only requests with this command byte
};

// The control lines: "plug", "unplug", "servo on", "servo off", "kind K", "quit", and
// "fault refused|error|noreply|unplug [N [CC]]" for the nth request from now (default the next),
// counting only requests with command byte CC (two hex digits) when it is given.
// Returns none for an empty line or a comment (#), the command, or a message saying what is wrong.
std::optional<std::variant<ControlCommand, std::string>> parseControlLine(std::string_view line);

// The servo kinds the simulator knows; 0 is no servo.
bool knownServoKind(std::int32_t kind);
