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
// Without a servo the poll knows (none on the adapter, kind 760, no adapter at all) the line
// never comes: the picture is then taken this long after the adapter's arrival line (ten poll
// periods, where two find any servo the poll knows), or after the longer wait without an adapter.
constexpr int kNoServoDeadlineMs = 3000;
constexpr int kNoAdapterDeadlineMs = 10000;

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
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &RunHooks::takeScreenshot);
        deadline_.start(kNoAdapterDeadlineMs);
        connect(&log, &MessageLog::appended, this, [this](const QString& line) {
            if (screenshotPending_) return;
            if (line == QStringLiteral("Adapter plug-in!")) deadline_.start(kNoServoDeadlineMs);
            if (line != QStringLiteral("Servo plug-in!")) return;
            screenshotPending_ = true;
            deadline_.start(kScreenshotDelayMs);
        });
    }
}

void RunHooks::takeScreenshot()
{
    const bool saved = window_.grab().save(screenshotPath_);
    if (!saved) std::fprintf(stderr, "Cannot write the screenshot to %s\n", qPrintable(screenshotPath_));
    QCoreApplication::exit(saved ? 0 : 1);
}
