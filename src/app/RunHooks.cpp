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

}  // namespace

RunHooks::RunHooks(MessageLog& log, QWidget& window, const RunOptions& options)
    : window_(window), screenshotPath_(options.screenshotPath)
{
    if (options.verbose)
        connect(&log, &MessageLog::appended, this, [](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        });
    if (!screenshotPath_.isEmpty())
        connect(&log, &MessageLog::appended, this, [this](const QString& line) {
            if (line != QStringLiteral("Servo plug-in!") || screenshotPending_) return;
            screenshotPending_ = true;
            QTimer::singleShot(kScreenshotDelayMs, this, &RunHooks::takeScreenshot);
        });
}

void RunHooks::takeScreenshot()
{
    const bool saved = window_.grab().save(screenshotPath_);
    if (!saved) std::fprintf(stderr, "Cannot write the screenshot to %s\n", qPrintable(screenshotPath_));
    QCoreApplication::exit(saved ? 0 : 1);
}
