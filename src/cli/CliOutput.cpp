/*
 * Sends results to standard output, either as text lines or as one JSON document that finish
 * prints, and sends messages to standard error. Each write is flushed, so lines on the two streams
 * appear in the order they were written.
 */
#include "cli/CliOutput.h"

#include <QJsonDocument>
#include <cstdio>

void CliOutput::line(const QString& text)
{
    // In JSON mode the lines are dropped, because only the document may appear on standard output.
    if (json_) return;
    std::fputs(text.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

void CliOutput::message(const QString& text)
{
    std::fputs(text.toLocal8Bit().append('\n').constData(), stderr);
    std::fflush(stderr);
}

int CliOutput::fail(int code, const QString& why, bool alreadyShown)
{
    if (!alreadyShown) message(why);
    // Only the first reason is kept, so a later failure does not hide the earlier cause.
    if (!document_.contains(QStringLiteral("error"))) document_.insert(QStringLiteral("error"), why);
    return code;
}

int CliOutput::finish(int code)
{
    // In text mode nothing more is printed; the code is only handed back.
    if (!json_) return code;
    document_.insert(QStringLiteral("ok"), code == 0);
    document_.insert(QStringLiteral("exit_code"), code);
    std::fputs(QJsonDocument(document_).toJson(QJsonDocument::Indented).constData(), stdout);
    std::fflush(stdout);
    return code;
}
