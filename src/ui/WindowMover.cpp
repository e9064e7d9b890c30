/*
 * Filters mouse events on the registered handle widgets to drag the window. A press asks the
 * window system to move it, and when that is refused the window follows the mouse at a fixed grab
 * offset.
 */
#include "ui/WindowMover.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowMover::WindowMover(QWidget& window) : QObject(&window), window_(window) {}

void WindowMover::addHandle(QWidget* handle)
{
    handles_.insert(handle);
    handle->installEventFilter(this);
}

bool WindowMover::eventFilter(QObject* watched, QEvent* event)
{
    if (!handles_.contains(qobject_cast<QWidget*>(watched))) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        QWindow* handle = window_.windowHandle();
        // A manual move happens only when there is no native window or startSystemMove fails.
        manualMove_ = !(handle && handle->startSystemMove());
        grabOffset_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - window_.pos();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves only while a button is held, keeping the grab offset between the mouse and the
        // window constant.
        if (manualMove_ && mouse->buttons() != Qt::NoButton) window_.move(mouse->globalPosition().toPoint() - grabOffset_);
        return manualMove_;
    }
    case QEvent::MouseButtonRelease:
        manualMove_ = false;
        return true;
    default:
        return false;
    }
}
