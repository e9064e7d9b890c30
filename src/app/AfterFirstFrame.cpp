#include "app/AfterFirstFrame.h"

#include <QEvent>
#include <QWidget>

AfterFirstFrame::AfterFirstFrame(QWidget& window, std::function<void()> work, int latestMs)
    : QObject(&window), work_(std::move(work))
{
    window.installEventFilter(this);
    latest_.setSingleShot(true);
    connect(&latest_, &QTimer::timeout, this, &AfterFirstFrame::run);
    latest_.start(latestMs);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The window paints before its children, all in one pass: a call queued now runs once the
    // whole frame has gone out.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &AfterFirstFrame::run, Qt::QueuedConnection);
    }
    return false;
}

void AfterFirstFrame::run()
{
    if (!work_) return;
    latest_.stop();
    const std::function<void()> work = std::move(work_);
    work_ = nullptr;
    work();
}
