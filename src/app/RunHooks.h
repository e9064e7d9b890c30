#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class MessageLog;
class QWidget;
struct RunOptions;

// The command line's watchers of a run: --verbose copies every log line to standard error;
// --screenshot saves a picture of the window after the first "Servo plug-in!" (or a few seconds
// after "Adapter plug-in!" when no servo is recognised) and quits (exit code 1 when the picture
// cannot be written).
class RunHooks : public QObject {
    Q_OBJECT
public:
    RunHooks(MessageLog& log, QWidget& window, const RunOptions& options);

private:
    void takeScreenshot();

    QWidget& window_;
    QString screenshotPath_;
    bool screenshotPending_ = false;
    QTimer deadline_;
};
