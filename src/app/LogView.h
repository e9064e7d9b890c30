#pragma once

#include <QPlainTextEdit>

class MessageLog;

// cxm1: shows the message log's lines as they are appended, cleared or taken back; read-only.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    LogView(MessageLog& log, QWidget* parent);

    // The context menu: the read-only text's own entries (Copy, Select All), then Copy all and Save as….
    QMenu* createLogMenu();
    // Saves the log with a timestamp on every line; a file that cannot be written gets a line in the log.
    bool saveTo(const QString& path);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void copyAll();
    void saveAs();

    void appendLine(const QString& line);
    void deleteLastLine();

    MessageLog& log_;
};
