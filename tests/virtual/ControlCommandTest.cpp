/*
 * Tests parseControlLine, which turns one line of control text into a ControlCommand, an error
 * message, or nothing for blank and comment lines. The result is an optional holding a variant, so
 * each check first tests has_value and then which alternative is held. Spaces around the words,
 * and repeated between them, are tolerated.
 */
#include "virtual/ControlCommand.h"

#include <gtest/gtest.h>

namespace {

using Action = ControlCommand::Action;

TEST(ControlCommand, ReadsEveryCommand)
{
    // kind is compared only for Kind rows, and fault, nth and command only for InjectFault rows,
    // so other rows fill those fields with placeholders. The command byte is read as hex: "CB"
    // becomes 0xCB.
    const struct {
        const char* line;
        Action action;
        std::int32_t kind;
        Fault fault;
        std::size_t nth;
        std::optional<std::uint8_t> command;
    } cases[] = {
        {"plug", Action::Plug, 0, Fault::Refused, 1, std::nullopt},
        {"  unplug  ", Action::Unplug, 0, Fault::Refused, 1, std::nullopt},
        {"servo   on", Action::ServoOn, 0, Fault::Refused, 1, std::nullopt},
        {"servo off", Action::ServoOff, 0, Fault::Refused, 1, std::nullopt},
        {"kind 438", Action::Kind, 438, Fault::Refused, 1, std::nullopt},
        {"kind 0", Action::Kind, 0, Fault::Refused, 1, std::nullopt},
        {"quit", Action::Quit, 0, Fault::Refused, 1, std::nullopt},
        {"fault noreply", Action::InjectFault, 0, Fault::NoReply, 1, std::nullopt},
        {"fault error 3", Action::InjectFault, 0, Fault::ErrorByte, 3, std::nullopt},
        {"fault unplug 2 CB", Action::InjectFault, 0, Fault::Unplug, 2, 0xCB},
        {"fault refused 1 82", Action::InjectFault, 0, Fault::Refused, 1, 0x82},
    };
    for (const auto& c : cases) {
        const auto parsed = parseControlLine(c.line);
        ASSERT_TRUE(parsed.has_value()) << c.line;
        const auto* command = std::get_if<ControlCommand>(&*parsed);
        // If the variant holds a message instead, std::get prints it to show why the line was
        // refused.
        ASSERT_NE(command, nullptr) << c.line << ": " << std::get<std::string>(*parsed);
        EXPECT_EQ(command->action, c.action) << c.line;
        if (c.action == Action::Kind) {
            EXPECT_EQ(command->kind, c.kind) << c.line;
        }
        if (c.action == Action::InjectFault) {
            EXPECT_EQ(command->fault, c.fault) << c.line;
            EXPECT_EQ(command->nth, c.nth) << c.line;
            EXPECT_EQ(command->command, c.command) << c.line;
        }
    }
}

TEST(ControlCommand, BlankLinesAndCommentsAreSkipped)
{
    // A line starting with # is skipped even when the rest would be a valid command.
    for (const char* line : {"", "   ", "# servo on"}) EXPECT_FALSE(parseControlLine(line).has_value()) << line;
}

// The expected text need only appear somewhere in the message. These lines are refused: a kind
// outside the accepted set or with trailing characters, an nth of zero or less, a command that is
// one digit or not hex, and extra words after the command.
TEST(ControlCommand, MistakesAreToldNotCarriedOut)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"servo", "unknown command 'servo'"},
        {"plug in", "unknown command 'plug in'"},
        {"kind 851", "kind takes one of"},
        {"kind", "kind takes one of"},
        {"kind 850x", "kind takes one of"},
        {"fault", "fault takes"},
        {"fault melt", "fault takes"},
        {"fault unplug 0", "fault takes"},
        {"fault unplug -1", "fault takes"},
        {"fault unplug 1 c", "fault takes"},
        {"fault unplug 1 xyz", "fault takes"},
        {"fault unplug 1 cb 2", "fault takes"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseControlLine(c.line);
        ASSERT_TRUE(parsed.has_value()) << c.line;
        const auto* message = std::get_if<std::string>(&*parsed);
        ASSERT_NE(message, nullptr) << c.line;
        EXPECT_NE(message->find(c.message), std::string::npos) << c.line << ": " << *message;
    }
}

}  // namespace
