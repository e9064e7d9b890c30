#include "link/MessageLog.h"

void MessageLog::append(const QString& line)
{
    lines_.append(line);
    emit appended(line);
}

void MessageLog::clear()
{
    lines_.clear();
    emit cleared();
}

void MessageLog::deleteLastLine()
{
    if (lines_.isEmpty()) return;
    lines_.removeLast();
    emit lastLineDeleted();
}

void MessageLog::repaintNow()
{
    emit repaintRequested();
}
