#include "app/AfterFirstFrame.h"

#include <QPaintEvent>
#include <QWidget>
#include <QtTest>

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

// What waits for the window's first frame: it runs once, only after that frame, or after the
// latest time for a window that is never painted.
class AfterFirstFrameTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstFrame()
    {
        CountingWindow window;
        window.resize(200, 100);
        int runs = 0, paintsBefore = -1;
        new AfterFirstFrame(window, [&] {
            ++runs;
            paintsBefore = window.paints;
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);  // not shown: nothing painted yet

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsBefore >= 1);
        window.repaint();
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    void aWindowNeverPaintedGetsItAtTheLatestTime()
    {
        CountingWindow window;
        int runs = 0;
        new AfterFirstFrame(window, [&] { ++runs; }, 300);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QCOMPARE(window.paints, 0);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(AfterFirstFrameTest)
#include "test_after_first_frame.moc"
