#include "app/RunHooks.h"

#include "app/CommandLine.h"
#include "link/MessageLog.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Long enough for the identity read and the parameter display that follow the line.
constexpr int kScreenshotDelayMs = 400;
// No servo the poll knows (none on the adapter, kind 760, no adapter at all) never brings the
// line: the picture is then taken of whatever the window shows by this time.
constexpr int kScreenshotDeadlineMs = 5000;

void printLine(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

RunHooks::RunHooks(MessageLog& log, QWidget& window, const RunOptions& options)
    : window_(window), screenshotPath_(options.screenshotPath)
{
    if (options.verbose) {
        // The window wrote its first line before the command line's watchers existed.
        for (const QString& line : log.lines()) printLine(line);
        connect(&log, &MessageLog::appended, this, &printLine);
    }
    if (!screenshotPath_.isEmpty()) {
        connect(&log, &MessageLog::appended, this, [this](const QString& line) {
            if (line != QStringLiteral("Servo plug-in!") || screenshotPending_) return;
            screenshotPending_ = true;
            QTimer::singleShot(kScreenshotDelayMs, this, &RunHooks::takeScreenshot);
        });
        QTimer::singleShot(kScreenshotDeadlineMs, this, &RunHooks::takeScreenshot);
    }
}

void RunHooks::takeScreenshot()
{
    const bool saved = window_.grab().save(screenshotPath_);
    if (!saved) std::fprintf(stderr, "Cannot write the screenshot to %s\n", qPrintable(screenshotPath_));
    QCoreApplication::exit(saved ? 0 : 1);
}
