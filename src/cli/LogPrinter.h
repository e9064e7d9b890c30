#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <optional>

class MessageLog;

// Copies the message log to standard error line by line, as the window's log shows it. A line
// that replaces the one before it and is a percentage (the firmware update's progress) becomes
// a progress bar with the time left on a terminal, and one plain line per new percentage
// otherwise; an update that succeeds ends it at 100 %.
class LogPrinter : public QObject {
    Q_OBJECT
public:
    LogPrinter(MessageLog& log, bool terminal);

private:
    void appended(const QString& line);
    void progress(int percent);
    void endProgressBar();

    bool terminal_;
    bool replacing_ = false;
    bool barShown_ = false;
    std::optional<int> lastPercent_;
    QElapsedTimer progressClock_;
};
