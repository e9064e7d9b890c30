#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What servo-cli tells its caller. Results go to standard output as text lines, or with --json
// as one document printed at the end; messages always go to standard error.
class CliOutput {
public:
    explicit CliOutput(bool json) : json_(json) {}

    // A line of the result (text mode only: the JSON document carries the same in its fields).
    void line(const QString& text);
    // A field of the JSON document.
    void set(const QString& key, const QJsonValue& value) { document_.insert(key, value); }
    // A message on standard error.
    static void message(const QString& text);
    // Says why the command failed and returns `code`. A reason that is a log line the user has
    // seen already goes to the JSON document only.
    int fail(int code, const QString& why, bool alreadyShown = false);
    // Ends the output: with --json prints the document with "ok" and "exit_code". Returns `code`.
    int finish(int code);

private:
    bool json_;
    QJsonObject document_;
};
