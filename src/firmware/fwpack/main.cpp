// servo-fwpack: turns an Intel HEX image into an encrypted servo firmware file (.sfw).

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareKeySetting.h"
#include "firmware/FirmwareText.h"
#include "firmware/fwpack/FirmwarePacker.h"

#include <array>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Filled only by parseArguments, which returns it only when both options and exactly two file
// names were given.
struct Arguments {
    std::array<std::uint8_t, 2> code{};
    std::string codeText;  // as given, for the closing line
    std::string name;
    std::string input;
    std::string output;
};

void usage(std::ostream& out)
{
    out << "usage: servo-fwpack --code HHHH --name NAME INPUT.hex OUTPUT.sfw\n"
           "       servo-fwpack --help\n"
           "  --code  the servo model code, four hex digits (e.g. 0850)\n"
           "  --name  the servo model name as the tool shows it (e.g. SV850HV); its spaces are\n"
           "          removed, as the update compares names without them; 1 to 8 characters remain\n"
           "The file is encrypted under the firmware key (setting firmware/keyByte).\n";
}

// The update compares model names with their spaces removed.
std::string withoutSpaces(std::string name)
{
    std::erase(name, ' ');
    return name;
}

std::optional<std::array<std::uint8_t, 2>> parseCode(const std::string& text)
{
    // The text must be exactly four characters and both hex pairs must read: "0850" gives the
    // bytes 0x08 and 0x50.
    const auto high = hexField(text, 1);
    const auto low = hexField(text, 3);
    if (text.size() != 4 || !high || !low) return std::nullopt;
    return std::array<std::uint8_t, 2>{*high, *low};
}

std::optional<Arguments> parseArguments(int argc, char** argv)
{
    Arguments arguments;
    bool haveCode = false, haveName = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option takes the next argument as its value, so '--code' as the last argument falls
        // to the unknown-or-incomplete branch; a repeated option keeps its last value.
        if ((argument == "--code" || argument == "--name") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--name") {
                // Spaces are removed before PackFirmware checks the length, so "SV 850 HV" counts
                // as 7 characters.
                arguments.name = withoutSpaces(value);
                haveName = true;
                continue;
            }
            const auto code = parseCode(value);
            if (!code) {
                std::cerr << "servo-fwpack: --code needs four hex digits, got \"" << value << "\"\n";
                return std::nullopt;
            }
            arguments.code = *code;
            arguments.codeText = value;
            haveCode = true;
        } else if (argument.starts_with("--")) {
            std::cerr << "servo-fwpack: unknown or incomplete option " << argument << "\n";
            return std::nullopt;
        } else {
            files.push_back(argument);
        }
    }
    // A missing option, or a file count other than two, returns nothing without a message; main
    // then prints the usage.
    if (!haveCode || !haveName || files.size() != 2) return std::nullopt;
    arguments.input = files[0];
    arguments.output = files[1];
    return arguments;
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reading in binary lets the line endings reach the HEX reader unchanged; bad() catches a read
    // error that opening the stream cannot show.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Encrypted in memory: the plain firmware never lands in a file. The size written, or nullopt.
std::optional<std::size_t> encrypt(const std::string& plainText, const std::string& output)
{
    TXAes xs1;
    // The key comes from the firmware key byte setting, the same source the usage text names.
    xs1.SetKeyLen(kFirmwareKeyLength);
    const FirmwareKey key = MakeFirmwareKey(FirmwareKeyByte());
    std::vector<unsigned char> sealed;
    if (!xs1.AESEncBytes(std::span(reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size()), sealed,
                         key.data()))
        return std::nullopt;
    // trunc replaces any earlier file, and checking fail() after close() also catches a write or
    // flush that did not finish.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    out.close();
    if (out.fail()) return std::nullopt;
    return sealed.size();
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is looked for first, so --help anywhere wins over every other argument, even malformed
    // ones.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            usage(std::cout);
            return 0;
        }
    }
    const auto arguments = parseArguments(argc, argv);
    // The exit code is 2 for wrong usage, 1 for a file, HEX or packing failure and 0 on success.
    if (!arguments) {
        usage(std::cerr);
        return 2;
    }
    const auto text = readFile(arguments->input);
    if (!text) {
        std::cerr << "servo-fwpack: cannot read " << arguments->input << "\n";
        return 1;
    }
    const IntelHexResult hex = ReadIntelHex(*text);
    if (!hex.error.empty()) {
        // Errors from the HEX reader name the file and the line in the usual file:line: form.
        std::cerr << "servo-fwpack: " << arguments->input << ":" << hex.line << ": " << hex.error << "\n";
        return 1;
    }
    // The name has its spaces removed already, and PackFirmware may still refuse it.
    const PackResult packed = PackFirmware(hex.image, arguments->code, arguments->name);
    if (!packed.error.empty()) {
        std::cerr << "servo-fwpack: " << packed.error << "\n";
        return 1;
    }
    const auto size = encrypt(packed.plainText, arguments->output);
    if (!size) {
        std::cerr << "servo-fwpack: cannot write " << arguments->output << "\n";
        return 1;
    }
    // The closing line repeats the code as the user typed it, not as the parsed bytes.
    std::cout << "Wrote " << arguments->output << " (" << *size << " bytes): firmware for " << arguments->name
              << ", model code " << arguments->codeText << ".\n";
    return 0;
}
