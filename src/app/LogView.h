#pragma once

#include <QPlainTextEdit>

class MessageLog;

// cxm1: shows the message log's lines as they are appended, cleared or taken back.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    LogView(MessageLog& log, QWidget* parent);

private:
    void appendLine(const QString& line);
    void deleteLastLine();
};
