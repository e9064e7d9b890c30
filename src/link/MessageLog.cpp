/*
 * Keeps log lines and their capture times in two parallel lists that append, clear and
 * deleteLastLine change together. Each change emits its signal, and stampedText pairs the lists by
 * index.
 */
#include "link/MessageLog.h"

void MessageLog::append(const QString& line)
{
    lines_.append(line);
    times_.append(QDateTime::currentDateTime());
    emit appended(line);
}

void MessageLog::clear()
{
    lines_.clear();
    times_.clear();
    emit cleared();
}

void MessageLog::deleteLastLine()
{
    // An empty log emits nothing.
    if (lines_.isEmpty()) return;
    lines_.removeLast();
    times_.removeLast();
    emit lastLineDeleted();
}

void MessageLog::repaintNow()
{
    emit repaintRequested();
}

QString MessageLog::stampedText() const
{
    QString text;
    for (qsizetype i = 0; i < lines_.size(); ++i)
        text += times_.at(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("  ") + lines_.at(i)
                + QLatin1Char('\n');
    return text;
}
