/*
 * Mirrors MessageLog lines to standard error. The lastLineDeleted signal marks the next appended
 * line as a replacement. A replacing "N%" line goes to progress(), which draws a bar on a terminal
 * or prints the percentage otherwise. Any other line first closes an open bar with a newline, then
 * prints.
 */
#include "cli/LogPrinter.h"

#include "firmware/FirmwareMessages.h"
#include "link/MessageLog.h"

#include <QRegularExpression>
#include <cstdio>
#include <utility>

namespace {

constexpr int kBarWidth = 30;

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QString timeLeft(qint64 elapsedMs, int percent)
{
    if (percent <= 0) return QStringLiteral("--:--");
    // The elapsed time is scaled by the share still left: 30000 ms at 25 % gives 30000*75/25/1000
    // = 90 s, shown as "1:30".
    const qint64 seconds = elapsedMs * (100 - percent) / percent / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

LogPrinter::LogPrinter(MessageLog& log, bool terminal) : terminal_(terminal)
{
    connect(&log, &MessageLog::appended, this, &LogPrinter::appended);
    connect(&log, &MessageLog::lastLineDeleted, this, [this] { replacing_ = true; });
}

void LogPrinter::appended(const QString& line)
{
    static const QRegularExpression percentage(QStringLiteral("^(\\d{1,3})%$"));
    // The replacement flag holds for one line only and is cleared whatever that line is.
    const bool replacing = std::exchange(replacing_, false);
    const auto match = percentage.match(line);
    if (replacing && match.hasMatch()) {
        progress(match.captured(1).toInt());
        return;
    }
    // The update logs its last record's percentage, below 100, before its success line.
    if (lastPercent_ && line == fwmsg::kSuccess) progress(100);
    endProgressBar();
    lastPercent_.reset();
    print(line + QLatin1Char('\n'));
}

void LogPrinter::progress(int percent)
{
    // The clock starts at the first percentage of a run; a repeated percentage draws nothing.
    if (!lastPercent_) progressClock_.start();
    if (lastPercent_ == percent) return;
    lastPercent_ = percent;
    if (!terminal_) {
        print(QString::number(percent) + QStringLiteral("%\n"));
        return;
    }
    // At 50 %, 15 of the 30 cells are '#'. "\r" redraws the same line, and "\x1b[K" clears
    // whatever a longer earlier line left behind.
    const int filled = percent * kBarWidth / 100;
    print(QStringLiteral("\r[%1%2] %3%  time left %4\x1b[K")
              .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
              .arg(percent, 3)
              .arg(timeLeft(progressClock_.elapsed(), percent)));
    barShown_ = true;
}

void LogPrinter::endProgressBar()
{
    if (!barShown_) return;
    print(QStringLiteral("\n"));
    barShown_ = false;
}
