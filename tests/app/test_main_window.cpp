#include "WindowHarness.h"

#include "app/LinkArea.h"
#include "app/LogView.h"
#include "app/ParamPage.h"
#include "app/SideBar.h"
#include "ui/WindowMover.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

const QStringList kStartLog{QStringLiteral("V0.5")};
const QStringList kArrivalLog{QStringLiteral("Info:Servo Adapter 1.2"), QStringLiteral("Adapter plug-in!")};

// Presses `button` at `point` of the window on whatever widget is there, drags by `by` and lets go.
void dragAt(QWidget& window, QPoint point, QPoint by, Qt::MouseButton button)
{
    QWidget* target = window.childAt(point);
    QVERIFY(target);
    const QPoint local = target->mapFrom(&window, point);
    const QPoint global = window.mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool shownAt16(const QLabel* picture)
{
    return picture->isVisibleTo(picture->window()) && picture->pos() == QPoint(16, 610);
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void formCreateSetsUpTheWindow()
    {
        WindowHarness h;
        TForm1& f = *h.form;

        QCOMPARE(f.windowTitle(), QStringLiteral("Program Software"));
        QVERIFY(f.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(f.pos(), QPoint(200, 200));
        QCOMPARE(f.size(), QSize(748, 637));
        QVERIFY(f.cxpgcntrl1->tabBar()->isHidden());
        QVERIFY(f.cxpgcntrl2->tabBar()->isHidden());

        QCOMPARE(h.context->session.cxm1.lines(), kStartLog);
        QCOMPARE(h.shownLog(), kStartLog);
        QVERIFY(shownAt16(f.imgNoConn));
        QVERIFY(!f.imgConn->isVisibleTo(&f));

        const ParamPage& p = *f.cxtbsht1;
        const QList<std::pair<QLabel*, QString>> labels{
            {p.cxlblServoName, QStringLiteral("Servo Name: ")}, {p.cxlblManuf, QStringLiteral("Manufacture: ")},
            {p.cxlblFirm, QStringLiteral("Firmware: ")},        {f.cxtbsht4->cxlbl5, QStringLiteral("Servo Name: ")},
            {f.cxtbsht4->cxlbl6, QStringLiteral("Manufacture: ")}, {f.cxtbsht4->cxlbl7, QStringLiteral("Firmware: ")},
            // The value labels show the design positions of their track bars.
            {p.lbl1, QStringLiteral("PPM Range: 500~2500 us")}, {p.lbl2, QStringLiteral("Travel Range: 22")},
            {p.lbl3, QStringLiteral("PWM Power: 39.2 %")},      {p.lbl4, QStringLiteral("Damping Factor: 50")},
            {p.lbl5, QStringLiteral("Sensitivity: High")},      {p.lbl6, QStringLiteral("Servo Neutral: 0")},
        };
        for (const auto& [label, text] : labels) QCOMPARE(label->text(), text);
        QVERIFY(p.lbl1->isHidden());
        QVERIFY(p.rztrPPM->isHidden());

        QCOMPARE(p.lbl2->font().pixelSize(), 13);
        QVERIFY(p.lbl2->font().bold());
        QCOMPARE(p.ckSSR->font(), p.lbl2->font());
        QCOMPARE(f.cxpgcntrl1->currentWidget(), static_cast<QWidget*>(f.cxtbsht1));
    }

    void onlyHeaderAndFooterDragTheWindow_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("header, left button") << QPoint(300, 40) << int(Qt::LeftButton) << true;
        QTest::newRow("header beside the log") << QPoint(8, 150) << int(Qt::LeftButton) << true;
        QTest::newRow("footer, right button") << QPoint(300, 625) << int(Qt::RightButton) << true;
        QTest::newRow("footer, on the indicator") << QPoint(20, 620) << int(Qt::LeftButton) << true;
        QTest::newRow("message log") << QPoint(300, 150) << int(Qt::LeftButton) << false;
        QTest::newRow("editor page") << QPoint(180, 440) << int(Qt::LeftButton) << false;
        QTest::newRow("editor track bar") << QPoint(260, 302) << int(Qt::LeftButton) << false;
        QTest::newRow("side bar") << QPoint(715, 400) << int(Qt::LeftButton) << false;
        QTest::newRow("side bar button") << QPoint(670, 300) << int(Qt::LeftButton) << false;
    }

    void onlyHeaderAndFooterDragTheWindow()
    {
        QFETCH(QPoint, point);
        QFETCH(int, button);
        QFETCH(bool, moves);
        WindowHarness h;
        TForm1& f = *h.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QPoint before = f.pos();
        const QPoint by(40, 25);

        QCOMPARE(f.mover().isHandle(f.childAt(point)), moves);
        dragAt(f, point, by, Qt::MouseButton(button));
        QCOMPARE(f.pos(), moves ? before + by : before);
    }

    void sideBarForwardsToItsCommands()
    {
        QStringList ran;
        auto note = [&ran](const char* name) { return [&ran, name] { ran.append(QLatin1String(name)); }; };
        Commands commands{note("Read"), note("Write"), note("Open"), note("Save"), note("UPF"), note("Default")};
        WindowHarness h({}, true, commands);
        const SideBar& bar = *h.form->vgscn1;
        for (QPushButton* button : {bar.vgcrnrbtnCornerButton1, bar.vgcrnrbtnCornerButton2, bar.vgcrnrbtnCornerButton3,
                                    bar.vgcrnrbtnCornerButton4, bar.vgcrnrbtnCornerButton5,
                                    bar.vgcrnrbtnCornerButton9}) {
            QCOMPARE(button->size(), QSize(80, 28));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(ran, (QStringList{"Read", "Write", "Open", "Save", "UPF", "Default"}));
    }

    void exitReleasesTheAdapter()
    {
        WindowHarness h;
        h.form->show();
        h.context->start();
        QTRY_COMPARE(h.shownLog().value(1), QStringLiteral("Adapter plug-in!"));
        QVERIFY(h.context->session.channel.AdapterDevice);
        const std::size_t sent = h.adapter->exchanges().size();

        QTest::mouseClick(h.form->vgscn1->vgcrnrbtnCornerButton6, Qt::LeftButton);
        QVERIFY(!h.form->isVisible());
        QVERIFY(!h.context->session.channel.AdapterDevice);
        QCOMPARE(h.adapter->exchanges().size(), sent);  // nothing is sent on the way out
    }

    void adapterArrivingWhileRunningShowsAdapterAndServo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<bool>("secondPage");
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<bool>("upfEnabled");
        QTest::newRow("850") << 850 << "cxlblServoName" << false << true << true;
        QTest::newRow("855") << 855 << "cxlbl5" << true << false << true;
        QTest::newRow("438") << 438 << "cxlblServoName" << false << false << false;
    }

    void adapterArrivingWhileRunningShowsAdapterAndServo()
    {
        QFETCH(int, kind);
        QFETCH(QString, nameLabel);
        QFETCH(bool, secondPage);
        QFETCH(bool, defaultEnabled);
        QFETCH(bool, upfEnabled);
        SimulatedAdapter::Config config;
        config.servoKind = kind;
        WindowHarness h(config, false);
        TForm1& f = *h.form;
        f.show();
        h.context->start();
        QTest::qWait(50);
        QCOMPARE(h.shownLog(), kStartLog);

        h.controller->plugIn();  // the handshake initialises the adapter, and its line is cleared too
        QCOMPARE(h.shownLog(), kArrivalLog);
        QVERIFY(shownAt16(f.imgConn));
        QVERIFY(!f.imgNoConn->isVisibleTo(&f));
        QCOMPARE(f.lblConnState->text(), QStringLiteral("Adapter connected"));

        QTRY_COMPARE(h.shownLog().value(2), QStringLiteral("Servo plug-in!"));
        const auto* name = f.findChild<QLabel*>(nameLabel);
        QVERIFY(name->text().startsWith(QStringLiteral("Servo Name: SV")));
        QCOMPARE(f.cxpgcntrl1->currentWidget() == f.cxtbsht4, secondPage);
        QCOMPARE(f.vgscn1->vgcrnrbtnCornerButton9->isEnabled(), defaultEnabled);
        QCOMPARE(f.vgscn1->vgcrnrbtnCornerButton5->isEnabled(), upfEnabled);

        h.controller->unplug();
        QCOMPARE(h.shownLog().constLast(), QStringLiteral("Adapter remove!"));
        QVERIFY(shownAt16(f.imgNoConn));
        QCOMPARE(f.lblConnState->text(), QStringLiteral("No adapter: plug in the USB programming adapter"));
        QCOMPARE(name->text(), QStringLiteral("Servo Name: "));
    }

    void identityLabelsShowTheServosTextLiterally()
    {
        WindowHarness h;
        ServoPanel& panel = h.context->session.panel;
        panel.cxlblServoName = kServoNamePrefix + QStringLiteral("<i>SV</i");  // eight name bytes from the servo
        panel.notify();

        const QLabel* label = h.form->cxtbsht1->cxlblServoName;
        QCOMPARE(label->text(), panel.cxlblServoName);
        // Taken as markup, the tags would vanish and the label would need less room than the text.
        QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    void unusableAdapterLeavesTheWindowUsable_data()
    {
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<int>("checkOutFailure");
        QTest::addColumn<int>("startState");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("indicator");
        const QString unusable = QStringLiteral("Adapter found but not usable: see the message log");
        QTest::newRow("no adapter") << false << int(CheckOutFailure::None) << 0x00 << kStartLog
                                    << QStringLiteral("No adapter: plug in the USB programming adapter");
        QTest::newRow("no access") << true << int(CheckOutFailure::PermissionDenied) << 0x00
                                   << QStringList{"V0.5", kAccessDeniedLine} << unusable;
        QTest::newRow("cannot be opened") << true << int(CheckOutFailure::OtherError) << 0x00
                                          << QStringList{"V0.5", CannotOpenLine("No such device or address")}
                                          << unusable;
        QTest::newRow("handshake state 0x02") << true << int(CheckOutFailure::None) << 0x02
                                              << QStringList{"V0.5", kHandshakeFailedLine} << unusable;
    }

    void unusableAdapterLeavesTheWindowUsable()
    {
        QFETCH(bool, plugged);
        QFETCH(int, checkOutFailure);
        QFETCH(int, startState);
        QFETCH(QStringList, log);
        QFETCH(QString, indicator);
        SimulatedAdapter::Config config;
        config.startState = std::uint8_t(startState);
        WindowHarness h(config, plugged);
        h.controller->setCheckOutFailure(CheckOutFailure(checkOutFailure), "No such device or address");
        TForm1& f = *h.form;
        f.show();
        h.context->start();
        QTest::qWait(400);  // the arrival and a poll period

        QCOMPARE(h.shownLog(), log);
        QVERIFY(shownAt16(f.imgNoConn));
        QCOMPARE(f.lblConnState->text(), indicator);
        QVERIFY(f.isEnabled());
        QTest::keyClick(f.cxtbsht1->rztrAngle, Qt::Key_End);
        QCOMPARE(f.cxtbsht1->lbl2->text(), QStringLiteral("Travel Range: 255"));
        QTest::mouseClick(f.vgscn1->vgcrnrbtnCornerButton6, Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
