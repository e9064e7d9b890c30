#include "app/LogView.h"

#include "app/Theme.h"
#include "link/MessageLog.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

LogView::LogView(MessageLog& log, QWidget* parent) : QPlainTextEdit(parent)
{
    setFont(theme::textFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    for (const QString& line : log.lines()) appendLine(line);

    connect(&log, &MessageLog::appended, this, &LogView::appendLine);
    connect(&log, &MessageLog::cleared, this, &QPlainTextEdit::clear);
    connect(&log, &MessageLog::lastLineDeleted, this, &LogView::deleteLastLine);
    connect(&log, &MessageLog::repaintRequested, this, [this] { viewport()->repaint(); });
}

void LogView::appendLine(const QString& line)
{
    appendPlainText(line);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::deleteLastLine()
{
    QTextCursor cursor(document()->lastBlock());
    cursor.select(QTextCursor::BlockUnderCursor);  // takes the line break before it too
    cursor.removeSelectedText();
}
