#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Runs `work` once on the event loop, right after the window's first frame is painted, so that
// what the first frame does not need (the adapter search, the icon) does not hold it back. A
// window that is never painted (kept off screen) gets it after `latest` all the same.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> work, int latestMs = 1000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    std::function<void()> work_;
    QTimer latest_;
};
