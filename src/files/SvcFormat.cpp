#include "files/SvcFormat.h"

#include "text/TextLines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kMark = "SUCESS";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFirstByteLine = 4;
// A name never holds '*' (a servo's '*' is shown as a space), so '*' and two hex digits stand
// for a name byte that would end the text or its line; every other name is written as it is.
constexpr char kNameEscape = '*';

// The longest text: every name byte escaped to three characters, and the most byte lines.
static_assert(kMark.size() + kVersion.size() + 3 * kSvcMaxName + 2 /* "95" */ + 4 * kLineEnd.size() +
                  kSvcMaxBytes * (2 + kLineEnd.size()) <=
              kSvcSize);

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// The text ends at the first zero byte: the rest of the block is filler.
std::string_view textOf(const SvcPlaintext& plaintext)
{
    const auto end = std::find(plaintext.begin(), plaintext.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(plaintext.data()), static_cast<std::size_t>(end - plaintext.begin())};
}

// An optional sign and decimal digits, nothing else.
std::optional<long long> decimal(std::string_view line)
{
    if (line.size() > 1 && line[0] == '+' && line[1] != '-') line.remove_prefix(1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (line.empty() || ec != std::errc{} || ptr != line.data() + line.size()) return std::nullopt;
    return value;
}

// Hex digits of any length; the lowest 8 bits of their value.
std::optional<std::uint8_t> hexByte(std::string_view line)
{
    if (line.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : line) {
        const char lower = asciiLower(c);
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (lower >= 'a' && lower <= 'f') digit = static_cast<unsigned>(lower - 'a' + 10);
        else return std::nullopt;
        value = ((value << 4) | digit) & 0xFF;
    }
    return static_cast<std::uint8_t>(value);
}

std::string escapeName(std::string_view name)
{
    std::string line;
    for (char c : name) {
        if (c == '\0' || c == '\r' || c == '\n' || c == kNameEscape) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%c%.2X", kNameEscape,
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            line += escaped;
        } else {
            line += c;
        }
    }
    return line;
}

// A '*' without two hex digits after it stays as it is.
std::string unescapeName(std::string_view line)
{
    std::string name;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte =
            line[i] == kNameEscape && i + 2 < line.size() ? hexByte(line.substr(i + 1, 2)) : std::nullopt;
        if (byte) {
            name += static_cast<char>(*byte);
            i += 2;
        } else {
            name += line[i];
        }
    }
    return name;
}

}  // namespace

SvcPlaintext BuildSvcPlaintext(std::string_view servoName, std::span<const std::uint8_t> bytes)
{
    bytes = bytes.first(std::min(bytes.size(), kSvcMaxBytes));
    std::string text;
    const std::string nameLine = escapeName(servoName.substr(0, kSvcMaxName));
    for (std::string_view line : {kMark, kVersion, std::string_view(nameLine)}) {
        text += line;
        text += kLineEnd;
    }
    text += std::to_string(bytes.size());
    text += kLineEnd;
    for (std::uint8_t b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%.2X", static_cast<unsigned>(b));
        text += hex;
        text += kLineEnd;
    }
    SvcPlaintext plaintext{};
    std::copy(text.begin(), text.end(), plaintext.begin());
    return plaintext;
}

SvcContent ParseSvcPlaintext(const SvcPlaintext& plaintext, std::string_view servoName, const NameMatch& sameName)
{
    const std::vector<std::string_view> lines = splitLines(textOf(plaintext));
    const auto line = [&lines](std::size_t i) { return i < lines.size() ? lines[i] : std::string_view{}; };

    if (!equalsIgnoringCase(line(0), kMark)) return {SvcVerdict::NotConfigFile, {}};
    const SvcContent incorrect{SvcVerdict::Incorrect, {}};
    if (decimal(line(1)) != 1 || !sameName(unescapeName(line(2)), servoName)) return incorrect;

    const auto count = decimal(line(3));
    if (!count || *count < 0 || *count > static_cast<long long>(kSvcMaxBytes)) return incorrect;
    const auto n = static_cast<std::size_t>(*count);
    if (lines.size() < kFirstByteLine + n) return incorrect;

    SvcContent accepted{SvcVerdict::Accepted, {}};
    accepted.bytes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = hexByte(lines[kFirstByteLine + i]);
        if (!byte) return incorrect;
        accepted.bytes.push_back(*byte);
    }
    return accepted;
}
