#pragma once

#include <QPoint>
#include <QWidget>

// img1 of Form2: the dialog's background picture. Pressing any mouse button on it and moving
// the mouse drags the borderless dialog, by the window system where it can, else by hand.
class Form2Picture : public QWidget {
    Q_OBJECT
public:
    explicit Form2Picture(QWidget* parent);

signals:
    void img1MouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool manualMove_ = false;
    QPoint grabOffset_;  // the mouse's global position minus the dialog's position
};
