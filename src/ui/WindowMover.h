#pragma once

#include <QObject>
#include <QPoint>
#include <QSet>

class QWidget;

// Moves the borderless window while a mouse button is held on one of its drag handles (the
// header and footer artwork), as if its title bar had been pressed. The window system does the
// move where it can; elsewhere the window follows the mouse.
class WindowMover : public QObject {
    Q_OBJECT
public:
    explicit WindowMover(QWidget& window);

    void addHandle(QWidget* handle);
    bool isHandle(const QWidget* widget) const { return handles_.contains(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QSet<const QWidget*> handles_;
    bool manualMove_ = false;
    QPoint grabOffset_;  // the mouse's global position minus the window's position
};
