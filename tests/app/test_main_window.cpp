/*
 * Exercises the main window TForm1 through WindowHarness. The harness builds a SimulatedAdapter
 * with its controller, the AppContext over them and the form, with pauses that return at once.
 * Each test either reads the form's widgets straight after construction or shows it and calls
 * context->start(). It then plugs or unplugs through the controller or sets session state, and
 * checks the message log lines, the connection indicator and which editor pages and side-bar
 * buttons are shown, enabled or hold which tooltip. Data-driven slots repeat one check over kinds
 * of servo, click points or adapter failures.
 */
#include "WindowHarness.h"

#include "app/LevelSpinBox.h"
#include "app/LinkArea.h"
#include "app/LogView.h"
#include "app/ParamPage.h"
#include "app/SideBar.h"
#include "app/Links.h"
#include "app/Theme.h"
#include "link/AdapterNotice.h"
#include "link/ProductionGate.h"
#include "ui/WindowMover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The log right after the window is built, before any adapter is seen.
const QStringList kStartLog{QStringLiteral("V0.5")};
// The log after an adapter arrives. The version line is replaced, since the arrival clears it.
const QStringList kArrivalLog{QStringLiteral("Info:Servo Adapter 1.2"), QStringLiteral("Adapter plug-in!")};

// Presses `button` at `point` of the window on whatever widget is there, drags by `by` and lets go.
void dragAt(QWidget& window, QPoint point, QPoint by, Qt::MouseButton button)
{
    // The events go to the deepest child under the point, so the test checks how that widget
    // passes the drag on, not only the window.
    QWidget* target = window.childAt(point);
    QVERIFY(target);
    const QPoint local = target->mapFrom(&window, point);
    const QPoint global = window.mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // During the move no button changes, so the button is given only in the buttons-held mask. The
    // window and screen positions both shift by `by`.
    QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Pixels of the accent colour in what `widget` shows.
int accentPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == theme::kAccent;
    return count;
}

// Takes the addresses handed to the desktop, as a browser would.
class Browser : public QObject {
    Q_OBJECT
public slots:
    // The slot name matches the "open" passed to QDesktopServices::setUrlHandler, which calls it
    // with each address instead of starting a browser.
    void open(const QUrl& address) { opened.append(address); }

public:
    QList<QUrl> opened;
};

bool shownAt16(const QLabel* picture)
{
    // Both connection pictures take this same place in the footer, and only one of them is visible
    // to the window at a time.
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
        // The window is placed at (200, 200) with a fixed 748 by 637 size, and has no system
        // frame; the header and footer move it instead.
        QCOMPARE(f.pos(), QPoint(200, 200));
        QCOMPARE(f.size(), QSize(748, 637));
        // Both page controls hide their tab bars, so only the code switches pages.
        QVERIFY(f.cxpgcntrl1->tabBar()->isHidden());
        QVERIFY(f.cxpgcntrl2->tabBar()->isHidden());

        QCOMPARE(h.context->session.cxm1.lines(), kStartLog);
        QCOMPARE(h.shownLog(), kStartLog);
        QVERIFY(shownAt16(f.imgNoConn));
        QVERIFY(!f.imgConn->isVisibleTo(&f));
        // No servo yet: nothing to restore, and an update would learn the model from the boot loader.
        QVERIFY(!f.vgscn1->vgcrnrbtnCornerButton9->isEnabled());
        QVERIFY(f.vgscn1->vgcrnrbtnCornerButton5->isEnabled());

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
        // The PPM range label and its track bar are created but hidden.
        QVERIFY(p.lbl1->isHidden());
        QVERIFY(p.rztrPPM->isHidden());

        QCOMPARE(p.lbl2->font().pixelSize(), 13);
        QVERIFY(p.lbl2->font().bold());
        // The checkbox uses the same 13-pixel bold font as the value labels.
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
        // The connection indicator sits in the footer and still passes the drag to the window.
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

        // isHandle decides from the widget under the point, and the drag must then move the window
        // by exactly (40, 25), or not at all.
        QCOMPARE(f.mover().isHandle(f.childAt(point)), moves);
        dragAt(f, point, by, Qt::MouseButton(button));
        QCOMPARE(f.pos(), moves ? before + by : before);
    }

    void sideBarForwardsToItsCommands()
    {
        QStringList ran;
        auto note = [&ran](const char* name) { return [&ran, name] { ran.append(QLatin1String(name)); }; };
        // The commands come in the order of the side-bar buttons. The two empty ones are left
        // unset.
        Commands commands{note("Read"), note("Write"), note("Open"), note("Save"), note("UPF"), note("Default"), {}, {}};
        WindowHarness h({}, true, commands);
        // A servo whose gates are open, so that every button takes its click.
        LinkState& state = h.context->session.state;
        state.ServoKind = kKind850;
        state.ProductionDateOk = true;
        // servoChanged makes the shown state catch up with the changed LinkState, so the gates
        // open before the clicks.
        h.context->session.shown.servoChanged();
        const SideBar& bar = *h.form->vgscn1;
        for (QPushButton* button : {bar.vgcrnrbtnCornerButton1, bar.vgcrnrbtnCornerButton2, bar.vgcrnrbtnCornerButton3,
                                    bar.vgcrnrbtnCornerButton4, bar.vgcrnrbtnCornerButton5,
                                    bar.vgcrnrbtnCornerButton9}) {
            QCOMPARE(button->size(), QSize(80, 28));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Each click runs its own command once, in button order. Button 6 is not among them; it
        // closes the window.
        QCOMPARE(ran, (QStringList{"Read", "Write", "Open", "Save", "UPF", "Default"}));
    }

    void exitReleasesTheAdapter()
    {
        WindowHarness h;
        h.form->show();
        h.context->start();
        // The second log line appears once the adapter has been taken, and QTRY polls until the
        // arrival is handled.
        QTRY_COMPARE(h.shownLog().value(1), QStringLiteral("Adapter plug-in!"));
        QVERIFY(h.context->session.channel.AdapterDevice);
        const std::size_t sent = h.adapter->exchanges().size();

        QTest::mouseClick(h.form->vgscn1->vgcrnrbtnCornerButton6, Qt::LeftButton);
        QVERIFY(!h.form->isVisible());
        QVERIFY(!h.context->session.channel.AdapterDevice);
        // Closing the window gives up the adapter without one more exchange with it.
        QCOMPARE(h.adapter->exchanges().size(), sent);  // nothing is sent on the way out
    }

    void adapterArrivingWhileRunningShowsAdapterAndServo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<bool>("secondPage");
        QTest::addColumn<bool>("madeBeforeMay2020");
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<bool>("upfEnabled");
        QTest::newRow("850") << 850 << "cxlblServoName" << false << false << true << true;
        // The same kind, but with an earlier production date, keeps Default and UPF disabled.
        QTest::newRow("850 made in April 2020") << 850 << "cxlblServoName" << false << true << false << false;
        // Kind 855 is shown on the second page, whose name label is cxlbl5.
        QTest::newRow("855") << 855 << "cxlbl5" << true << false << false << true;
        QTest::newRow("438") << 438 << "cxlblServoName" << false << false << false << false;
    }

    void adapterArrivingWhileRunningShowsAdapterAndServo()
    {
        QFETCH(int, kind);
        QFETCH(QString, nameLabel);
        QFETCH(bool, secondPage);
        QFETCH(bool, madeBeforeMay2020);
        QFETCH(bool, defaultEnabled);
        QFETCH(bool, upfEnabled);
        SimulatedAdapter::Config config;
        config.servoKind = kind;
        WindowHarness h(config, false);
        if (madeBeforeMay2020) {
            const std::uint8_t april2020[] = {30, 4, 20};  // day, month, year in the block
            // poke writes the three date bytes into the servo block at offset 48, before the
            // adapter is plugged.
            QVERIFY(h.adapter->servo()->poke(48, april2020));
        }
        TForm1& f = *h.form;
        f.show();
        h.context->start();
        // With nothing plugged in, the log keeps only the start line.
        QTest::qWait(50);
        QCOMPARE(h.shownLog(), kStartLog);

        h.controller->plugIn();  // the handshake initialises the adapter, and its line is cleared too
        // The arrival lines are checked straight after plugIn without waiting, so they are in
        // place when plugIn returns.
        QCOMPARE(h.shownLog(), kArrivalLog);
        QVERIFY(shownAt16(f.imgConn));
        QVERIFY(!f.imgNoConn->isVisibleTo(&f));
        QCOMPARE(f.lblConnState->text(), QStringLiteral("Adapter connected"));

        // The servo's line comes later, from the poll, so QTRY waits for it.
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
        // After removal the name label keeps only its caption.
        QCOMPARE(name->text(), QStringLiteral("Servo Name: "));
    }

    void identityLabelsShowTheServosTextLiterally()
    {
        WindowHarness h;
        // Eight name bytes from the servo.
        h.context->session.shown.setName(EditorPage::cxtbsht1, QStringLiteral("<i>SV</i"));

        const QLabel* label = h.form->cxtbsht1->cxlblServoName;
        // The eight bytes from the servo are shown as they are; tags stay in the text.
        QCOMPARE(label->text(), QStringLiteral("Servo Name: <i>SV</i"));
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
        // Unplugged: no failure is set and the indicator asks for the adapter.
        QTest::newRow("no adapter") << false << int(CheckOutFailure::None) << 0x00 << kStartLog
                                    << QStringLiteral("No adapter: plug in the USB programming adapter");
        // The adapter is there, but opening it fails for lack of access or for another reason, and
        // the log carries the matching line.
        QTest::newRow("no access") << true << int(CheckOutFailure::PermissionDenied) << 0x00
                                   << QStringList{"V0.5", kAccessDeniedLine} << unusable;
        QTest::newRow("cannot be opened") << true << int(CheckOutFailure::OtherError) << 0x00
                                          << QStringList{"V0.5", CannotOpenLine("No such device or address")}
                                          << unusable;
        // The adapter opens, but starting in state 0x02 makes the handshake fail.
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
        // The failure applies when the controller checks the adapter out. "No such device or
        // address" becomes the reason in the cannot-open line.
        h.controller->setCheckOutFailure(CheckOutFailure(checkOutFailure), "No such device or address");
        TForm1& f = *h.form;
        f.show();
        h.context->start();
        // 400 ms lets the arrival and one poll period pass before the checks.
        QTest::qWait(400);  // the arrival and a poll period

        QCOMPARE(h.shownLog(), log);
        QVERIFY(shownAt16(f.imgNoConn));
        QCOMPARE(f.lblConnState->text(), indicator);
        // The side bar stays enabled, so Open, Exit and the other buttons remain within reach.
        QVERIFY(f.vgscn1->isEnabled());
        // Start values are no servo's: the editor waits, greyed, for a Read or an Open.
        QVERIFY(!f.cxpgcntrl1->isEnabled());
        QVERIFY(f.lblEditorHint->isVisibleTo(&f));
        // Exit still closes the window when no adapter is usable.
        QTest::mouseClick(f.vgscn1->vgcrnrbtnCornerButton6, Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }

    void editorIsGreyedWithAHintUntilItHoldsAServosValues()
    {
        WindowHarness h({}, false);
        TForm1& f = *h.form;
        f.show();
        h.context->start();
        QVERIFY(!f.cxpgcntrl1->isEnabled());
        QVERIFY(f.lblEditorHint->isVisible());
        // No start value shows as if it were a servo's: only the hint.
        QVERIFY(!f.cxpgcntrl1->isVisible());
        for (const QLabel* label : f.findChildren<QLabel*>())
            QVERIFY2(!label->isVisible() || !label->text().contains(QLatin1String("Travel Range")), qPrintable(label->text()));

        h.controller->plugIn();
        QTRY_COMPARE(h.shownLog().value(2), QStringLiteral("Servo plug-in!"));  // the poll shows its values
        QVERIFY(f.cxpgcntrl1->isEnabled());
        QVERIFY(f.cxpgcntrl1->isVisible());
        QVERIFY(!f.lblEditorHint->isVisible());

        h.controller->unplug();  // the values stay to be saved or written to the next servo
        // After unplugging, the editor keeps the servo's values and stays enabled.
        QVERIFY(f.cxpgcntrl1->isEnabled());
    }

    void noAdapterAfterAWhileSaysWhatToDo_data()
    {
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<int>("checkOutFailure");
        QTest::addColumn<bool>("ruleInstalled");
        QTest::addColumn<QString>("line");  // empty: nothing added
        const QString denied = QStringLiteral("denied");
        // Nothing is plugged in, so only kNoAdapterLine is expected.
        QTest::newRow("nothing plugged in") << false << int(CheckOutFailure::None) << false << kNoAdapterLine;
        QTest::newRow("connected") << true << int(CheckOutFailure::None) << true << QString();
        QTest::newRow("denied, rule installed") << true << int(CheckOutFailure::PermissionDenied) << true << denied;
        // Access is denied but no rule file exists, so the notice adds no line.
        QTest::newRow("denied, no rule") << true << int(CheckOutFailure::PermissionDenied) << false << QString();
        // The cannot-open and connected cases add nothing either.
        QTest::newRow("cannot be opened") << true << int(CheckOutFailure::OtherError) << true << QString();
    }

    void noAdapterAfterAWhileSaysWhatToDo()
    {
        QFETCH(bool, plugged);
        QFETCH(int, checkOutFailure);
        QFETCH(bool, ruleInstalled);
        QFETCH(QString, line);
        QTemporaryDir rules;
        const QString rule = rules.filePath(QStringLiteral("70-servo-adapter.rules"));
        // An empty file is enough: only its existence at the given path counts.
        if (ruleInstalled) {
            QFile file(rule);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The placeholder row value becomes the real line, which names the temporary rule path.
        if (line == QStringLiteral("denied")) line = RuleInstalledButDeniedLine(rule);

        WindowHarness h({}, plugged);
        h.controller->setCheckOutFailure(CheckOutFailure(checkOutFailure), "No such device or address");
        // The notice looks every 50 ms and checks the listed rule path.
        AdapterNotice notice(h.context->session, std::chrono::milliseconds(50), {rule});
        h.context->start();
        notice.start();
        // 300 ms covers several 50 ms periods, and the count below must still be 0 or 1, so the
        // line is added at most once.
        QTest::qWait(300);

        const QStringList log = h.context->session.cxm1.lines();
        const qsizetype added = std::count_if(log.begin(), log.end(), [](const QString& l) {
            // A line counts when it is the no-adapter line or begins with "The udev rule".
            return l == kNoAdapterLine || l.startsWith(QStringLiteral("The udev rule"));
        });
        QCOMPARE(added, line.isEmpty() ? 0 : 1);
        if (!line.isEmpty()) QVERIFY(log.contains(line));
    }

    void greyedDefaultAndUpfSayWhy_data()
    {
        QTest::addColumn<int>("kind");
        // The tooltip only has to contain this text.
        QTest::addColumn<QString>("defaultTip");  // a part of it
        QTest::addColumn<QString>("upfTip");
        QTest::newRow("850") << 850 << "Restore" << "Update the servo's firmware";
        QTest::newRow("855") << 855 << "kind-855" << "Update the servo's firmware";
        // For kind 438 both buttons say why by naming the kind.
        QTest::newRow("438") << 438 << "kind-438" << "kind-438";
    }

    void greyedDefaultAndUpfSayWhy()
    {
        QFETCH(int, kind);
        QFETCH(QString, defaultTip);
        QFETCH(QString, upfTip);
        SimulatedAdapter::Config config;
        config.servoKind = kind;
        WindowHarness h(config);
        h.context->start();
        QTRY_COMPARE(h.shownLog().value(2), QStringLiteral("Servo plug-in!"));
        const SideBar& bar = *h.form->vgscn1;
        QVERIFY2(bar.vgcrnrbtnCornerButton9->toolTip().contains(defaultTip),
                 qPrintable(bar.vgcrnrbtnCornerButton9->toolTip()));
        QVERIFY2(bar.vgcrnrbtnCornerButton5->toolTip().contains(upfTip),
                 qPrintable(bar.vgcrnrbtnCornerButton5->toolTip()));

        // A kind-850 servo made before the gate's date.
        h.context->session.state.ServoKind = kKind850;
        h.context->session.state.ProductionDateOk = false;
        h.context->session.shown.servoChanged();
        // Setting the state by hand and calling servoChanged greys Default at once, and its
        // tooltip gives the gate's date.
        QVERIFY(!bar.vgcrnrbtnCornerButton9->isEnabled());
        QVERIFY(bar.vgcrnrbtnCornerButton9->toolTip().contains(QStringLiteral("2020-05-01")));
    }

    void kindPagesFillTheirPlaces()
    {
        for (const int kind : {850, 438, 855}) {
            SimulatedAdapter::Config config;
            config.servoKind = kind;
            // Each kind gets a fresh harness, so no state carries over from the previous kind.
            WindowHarness h(config);
            TForm1& f = *h.form;
            f.show();
            h.context->start();
            QTRY_COMPARE(h.shownLog().value(2), QStringLiteral("Servo plug-in!"));
            // Kind 438's levels always apply: the card says so where the switch was.
            QCOMPARE(f.cxtbsht1->lblOLAlways->isVisible(), kind == 438);
            // Kind 438 shows the label in place of the switch, and only kind 850 shows the switch.
            QCOMPARE(f.cxtbsht1->ckOLpro->isVisible(), kind == 850);
            if (kind != 855) continue;
            QVERIFY(f.cxtbsht4->lblAbout->isVisible());
            Browser browser;
            // The address for img10 is projectLinks().img8. The handler is removed right after the
            // click so it does not outlive `browser`.
            QDesktopServices::setUrlHandler(projectLinks().img8.scheme(), &browser, "open");
            QTest::mouseClick(f.cxtbsht4->img10, Qt::LeftButton);
            QDesktopServices::unsetUrlHandler(projectLinks().img8.scheme());
            QCOMPARE(browser.opened, QList<QUrl>{projectLinks().img8});
        }
    }

    void linksWithoutABrowserLogTheirAddress()
    {
        WindowHarness h;
        TForm1& f = *h.form;
        const QStringList before = h.context->session.cxm1.lines();
        // The offscreen platform starts no browser.
        QTest::mouseClick(f.img7, Qt::LeftButton);
        // With no handler and no browser, clicking adds one log line that ends with the link's
        // address.
        QCOMPARE(h.context->session.cxm1.lines().size(), before.size() + 1);
        QVERIFY(h.context->session.cxm1.lines().constLast().endsWith(projectLinks().img7.toString()));

        Browser browser;
        QDesktopServices::setUrlHandler(projectLinks().Image1.scheme(), &browser, "open");
        QTest::mouseClick(f.Image1, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(projectLinks().Image1.scheme());
        QCOMPARE(browser.opened, QList<QUrl>{projectLinks().Image1});
        // When a handler takes the address, the log gains nothing beyond the earlier line.
        QCOMPARE(h.context->session.cxm1.lines().size(), before.size() + 1);
    }

    void focusShowsARingInTheAccentColour()
    {
        WindowHarness h;
        TForm1& f = *h.form;
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        h.context->start();
        QTRY_COMPARE(h.shownLog().value(2), QStringLiteral("Servo plug-in!"));

        ParamPage& page = *f.cxtbsht1;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 f.vgscn1->vgcrnrbtnCornerButton1, page.rztrAngle, page.ckSoftStart, page.cbbLostPPM,
                 page.edtL1Time, f.cxm1}) {
            // Focus moves to the exit button first, so each control is counted unfocused before it
            // takes focus.
            f.vgscn1->vgcrnrbtnCornerButton6->setFocus();
            const int unfocused = accentPixels(control);
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            // Tab focus must add more than 20 accent pixels to the control's image. The object
            // name tells which control failed.
            QVERIFY2(accentPixels(control) > unfocused + 20, control->objectName().toLatin1());
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
