/*
 * Writes JSON text from a JsonNode tree in the order its members were made. at() walks a dotted
 * path and creates any missing members, add() sets a leaf's text at such a path, and toJsonText
 * writes the whole tree with two-space indentation.
 */
#include "files/JsonText.h"

#include <QByteArrayList>
#include <algorithm>

namespace {

bool isIndex(const QByteArray& segment)
{
    return !segment.isEmpty() && std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void write(const JsonNode& node, int indent, QByteArray& out)
{
    // A leaf's text is written exactly as given. A node with neither members nor a value is
    // written as {} or [].
    if (node.members.empty() && !node.value.isEmpty()) {
        out += node.value;
        return;
    }
    // When every member is a leaf and `expanded` is false, the node stays on one line, as in {
    // "a": 1, "b": 2 }.
    const bool compact = !node.expanded && std::all_of(node.members.begin(), node.members.end(), [](const JsonNode& m) {
        return m.members.empty();
    });
    out += node.isArray ? '[' : '{';
    const QByteArray inner(indent + 2, ' ');
    bool first = true;
    for (const JsonNode& member : node.members) {
        out += first ? (compact ? " " : "\n") : (compact ? ", " : ",\n");
        first = false;
        if (!compact) out += inner;
        if (!node.isArray) out += jsonString(QString::fromUtf8(member.name)) + ": ";
        write(member, indent + 2, out);
    }
    if (!node.members.empty()) out += compact ? QByteArray(" ") : '\n' + QByteArray(indent, ' ');
    out += node.isArray ? ']' : '}';
}

}  // namespace

JsonNode& JsonNode::at(const QByteArray& dottedPath)
{
    JsonNode* node = this;
    for (const QByteArray& segment : dottedPath.split('.')) {
        // The flag is set on the parent, so in "levels.1" it is the levels node that becomes an
        // array.
        node->isArray = isIndex(segment);
        auto found = std::find_if(node->members.begin(), node->members.end(),
                                  [&segment](const JsonNode& m) { return m.name == segment; });
        if (found == node->members.end()) {
            // An array element keeps its index text as its name; write() never prints it.
            node->members.push_back({segment, {}, {}, false, false});
            found = node->members.end() - 1;
        }
        node = &*found;
    }
    return *node;
}

JsonNode& JsonNode::add(const QByteArray& name, const QByteArray& value)
{
    JsonNode& member = at(name);
    member.value = value;
    return member;
}

QByteArray jsonString(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

QByteArray toJsonText(const JsonNode& root)
{
    QByteArray out;
    write(root, 0, out);
    return out + '\n';
}
