/*
 * Parses one control line into a ControlCommand or an error message. The whitespace-split words
 * are rejoined with single spaces and matched against the fixed plain commands. Lines starting
 * with kind or fault go to their own parsers, which check the arguments and return a usage message
 * on any mismatch.
 */
#include "virtual/ControlCommand.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

namespace {

using Action = ControlCommand::Action;

struct PlainLine {
    std::string_view text;
    Action action;
};

constexpr PlainLine kPlainLines[] = {
    {"plug", Action::Plug},         {"unplug", Action::Unplug}, {"servo on", Action::ServoOn},
    {"servo off", Action::ServoOff}, {"quit", Action::Quit},
};

struct FaultWord {
    std::string_view word;
    Fault fault;
};

constexpr FaultWord kFaultWords[] = {
    {"refused", Fault::Refused},
    {"error", Fault::ErrorByte},
    {"noreply", Fault::NoReply},
    {"unplug", Fault::Unplug},
};

// 0 stands for no servo.
constexpr std::int32_t kServoKinds[] = {0, 850, 855, 438, 760};

std::vector<std::string> words(std::string_view line)
{
    std::istringstream in{std::string(line)};
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// The whole word must be a decimal number: "12x" and "" give none, and a leading minus is
// accepted.
std::optional<long> number(const std::string& word)
{
    long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::variant<ControlCommand, std::string> kindLine(const std::vector<std::string>& w)
{
    // Exactly one argument is allowed, and it must be in kServoKinds; "kind 850 1" gets the usage
    // message.
    const auto kind = w.size() == 2 ? number(w[1]) : std::nullopt;
    if (!kind || !knownServoKind(static_cast<std::int32_t>(*kind)))
        return std::string("kind takes one of 850, 855, 438, 760 or 0 (no servo)");
    return ControlCommand{Action::Kind, static_cast<std::int32_t>(*kind)};
}

// Exactly two hex digits in either case: "0a" and "FF" pass, "a" and "0x1" do not.
std::optional<std::uint8_t> commandByte(const std::string& word)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (word.size() != 2 || error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::variant<ControlCommand, std::string> faultLine(const std::vector<std::string>& w)
{
    const auto usage = std::string(
        "fault takes refused, error, noreply or unplug, an optional count from 1 and an optional command byte in hex");
    // Accepted forms are "fault W", "fault W N" and "fault W N CC", so a command byte always needs
    // a count before it.
    if (w.size() < 2 || w.size() > 4) return usage;
    const auto it = std::ranges::find(kFaultWords, w[1], &FaultWord::word);
    // A missing count defaults to 1, the next request; zero and negatives are refused below.
    const auto nth = w.size() >= 3 ? number(w[2]) : std::optional<long>(1);
    if (it == std::end(kFaultWords) || !nth || *nth < 1) return usage;
    ControlCommand command{Action::InjectFault};
    command.fault = it->fault;
    command.nth = static_cast<std::size_t>(*nth);
    if (w.size() == 4) {
        command.command = commandByte(w[3]);
        if (!command.command) return usage;
    }
    return command;
}

}  // namespace

bool knownServoKind(std::int32_t kind)
{
    return std::ranges::find(kServoKinds, kind) != std::end(kServoKinds);
}

std::optional<std::variant<ControlCommand, std::string>> parseControlLine(std::string_view line)
{
    const std::vector<std::string> w = words(line);
    // Only a first word starting with # makes a comment; "plug # note" becomes an unknown command.
    if (w.empty() || w.front().starts_with('#')) return std::nullopt;

    std::string joined = w.front();
    // Rejoining with single spaces lets "servo   on" or tab-separated words match "servo on".
    for (std::size_t i = 1; i < w.size(); ++i) joined += ' ' + w[i];
    const auto plain = std::ranges::find(kPlainLines, std::string_view(joined), &PlainLine::text);
    if (plain != std::end(kPlainLines)) return ControlCommand{plain->action};
    if (w.front() == "kind") return kindLine(w);
    if (w.front() == "fault") return faultLine(w);
    // The message quotes the line with its spacing normalised.
    return std::string("unknown command '" + joined + "'");
}
