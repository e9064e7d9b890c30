#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// The plaintext of an engineering file (.svc): the text lines "SUCESS", "1", the servo name,
// the byte count N and N lines of two upper-case hex digits, each line ended by CR LF, then
// zero bytes up to 512. The file itself is this plaintext encrypted whole.
// The name line holds the name's own 8-bit bytes, except that a zero byte, CR, LF and '*' are
// written as '*' and two upper-case hex digits ("*0D"), so that any name reads back equal.

constexpr std::size_t kSvcSize = 512;
constexpr std::size_t kSvcMaxFileSize = 1024;  // larger files are refused unread
constexpr std::size_t kSvcMaxBytes = 95;       // the size of the working block
constexpr std::size_t kSvcMaxName = 32;        // bytes; a servo name has 8 characters

using SvcPlaintext = std::array<std::uint8_t, kSvcSize>;

// The plaintext for a servo name and its bytes. Only the first kSvcMaxName bytes of the name and
// kSvcMaxBytes of the bytes are taken, so that the text always fits.
SvcPlaintext BuildSvcPlaintext(std::string_view servoName, std::span<const std::uint8_t> bytes);

enum class SvcVerdict {
    Accepted,
    NotConfigFile,  // the first line is not "SUCESS": another key or not an engineering file
    Incorrect,      // another version or servo name, or a count, number or byte line that is wrong
};

struct SvcContent {
    SvcVerdict verdict = SvcVerdict::NotConfigFile;
    std::vector<std::uint8_t> bytes;  // the N bytes, only when accepted
};

// Whether the name stored in a file is the current servo's name, letter case ignored.
using NameMatch = std::function<bool(std::string_view inFile, std::string_view servoName)>;

// Judges a decrypted plaintext. The text ends at the first zero byte; lines end at CR, LF or
// CR LF. The name is compared once its escapes are undone. Every line is checked before anything is returned, so a refused file yields no bytes.
SvcContent ParseSvcPlaintext(const SvcPlaintext& plaintext, std::string_view servoName, const NameMatch& sameName);
