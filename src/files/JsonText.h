#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A JSON document built in the order its members are added, with the text of every value given
// by the caller: QJsonObject sorts its keys and picks its own number digits.
struct JsonNode {
    QByteArray name;   // empty for array elements
    QByteArray value;  // a leaf's JSON text
    std::vector<JsonNode> members;
    bool isArray = false;
    bool expanded = false;  // one member a line even when all members are leaves

    // The member at a dotted path, made on the way; numeric segments are array elements.
    JsonNode& at(const QByteArray& dottedPath);
    JsonNode& add(const QByteArray& name, const QByteArray& value);
};

QByteArray jsonString(const QString& text);
QByteArray toJsonText(const JsonNode& root);
