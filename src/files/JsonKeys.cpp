#include "files/JsonKeys.h"

#include <set>
#include <vector>

namespace {

struct Container {
    bool object;
    std::string path;  // dotted, of the container itself
    std::set<std::string> keys;
    std::size_t commas = 0;  // arrays: the index of the element that runs
    std::string lastKey;     // objects: the key whose value comes next
};

void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The string that starts at json[i] (its opening quote), decoded so that "a" and "\u0061" are one
// key; i is left after the closing quote. Surrogate halves are kept apart: they only need to compare.
std::string readString(std::string_view json, std::size_t& i)
{
    std::string text;
    for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            text += json[i];
            continue;
        }
        const char escaped = json[++i];
        switch (escaped) {
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u':
            if (i + 4 < json.size()) {
                appendUtf8(text, unsigned(std::stoul(std::string(json.substr(i + 1, 4)), nullptr, 16)));
                i += 4;
            }
            break;
        default: text += escaped;
        }
    }
    ++i;
    return text;
}

std::string below(const std::string& path, const std::string& step)
{
    return path.empty() ? step : path + '.' + step;
}

}  // namespace

std::optional<std::string> RepeatedJsonKey(std::string_view json)
{
    std::vector<Container> open;
    bool expectKey = false;  // inside an object, where the next string is a key
    for (std::size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            const std::string text = readString(json, i);
            if (expectKey) {
                Container& object = open.back();
                if (!object.keys.insert(text).second) return below(object.path, text);
                object.lastKey = text;
                expectKey = false;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            std::string path;
            if (!open.empty())
                path = below(open.back().path,
                             open.back().object ? open.back().lastKey : std::to_string(open.back().commas));
            open.push_back({c == '{', path, {}, 0, {}});
            expectKey = c == '{';
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            expectKey = open.back().object;
            if (!open.back().object) ++open.back().commas;
        }
        ++i;
    }
    return std::nullopt;
}

TextPosition PositionOf(std::string_view text, std::size_t offset)
{
    TextPosition position{1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}
