/*
 * Mirrors a MessageLog in a read-only text view. It starts from the log's current lines, then
 * follows the log's append, clear, last-line deletion and repaint signals. The context menu adds
 * Copy all and Save as…, both of which take the log's own lines rather than the displayed text.
 * Save as writes the stamped text through QSaveFile and reports a failure in the log itself.
 */
#include "app/LogView.h"

#include "app/Theme.h"
#include "link/MessageLog.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

LogView::LogView(MessageLog& log, QWidget* parent) : QPlainTextEdit(parent), log_(log)
{
    setFont(theme::textFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Only the program writes here, and Copy all and Save as… take the log's own lines, so an edit
    // would be lost without a word. A reader still moves through the lines with the arrow keys,
    // and Tab moves on.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    for (const QString& line : log.lines()) appendLine(line);

    connect(&log, &MessageLog::appended, this, &LogView::appendLine);
    connect(&log, &MessageLog::cleared, this, &QPlainTextEdit::clear);
    connect(&log, &MessageLog::lastLineDeleted, this, &LogView::deleteLastLine);
    // repaint rather than update, so the viewport is drawn at once instead of waiting for the
    // event loop.
    connect(&log, &MessageLog::repaintRequested, this, [this] { viewport()->repaint(); });
}

void LogView::appendLine(const QString& line)
{
    appendPlainText(line);
    // Keeps the newest line in view after each append.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::deleteLastLine()
{
    QTextCursor cursor(document()->lastBlock());
    cursor.select(QTextCursor::BlockUnderCursor);  // takes the line break before it too
    cursor.removeSelectedText();
}

QMenu* LogView::createLogMenu()
{
    QMenu* menu = createStandardContextMenu();
    menu->setAccessibleName(tr("Log menu"));
    menu->setAccessibleDescription(tr("Copy the message log, or save it with a time on every line"));
    menu->addSeparator();
    menu->addAction(tr("Copy all"), this, &LogView::copyAll)->setObjectName(QStringLiteral("copyAll"));
    menu->addAction(tr("Save as…"), this, &LogView::saveAs)->setObjectName(QStringLiteral("saveAs"));
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createLogMenu();
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LogView::copyAll()
{
    QApplication::clipboard()->setText(log_.lines().join(QLatin1Char('\n')));
}

void LogView::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save log"), QString(), tr("Text file (*.txt)"));
    // An empty path means the dialog was cancelled: nothing is written or logged.
    if (!path.isEmpty()) saveTo(path);
}

bool LogView::saveTo(const QString& path)
{
    QSaveFile file(path);
    const QByteArray text = log_.stampedText().toUtf8();
    // Open, a full-length write and commit must all succeed. QSaveFile replaces the target only on
    // commit, so a failed or short write leaves an existing file as it was.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(text) == text.size() && file.commit()) return true;
    // The path is shown with the platform's separators, next to the file's own error text.
    log_.append(QStringLiteral("Log not saved: %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
}
