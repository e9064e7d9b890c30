#include "app/LevelSpinBox.h"
#include "app/LinkArea.h"
#include "app/LogView.h"
#include "app/ParamPage.h"
#include "app/Program.h"
#include "link/MessageLog.h"
#include "sim/SimulatedController.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QtTest>

// The window's keys, marks and questions on the program as main builds it, with the dialogs and
// questions answered by the test.
class WindowKeysTest : public QObject {
    Q_OBJECT

    struct NoSleep final : Sleeper {
        void Sleep(std::chrono::milliseconds) override {}
    };

    struct Dialogs final : FileDialogs {
        std::optional<QString> getOpenFileName(const QString&, int) override
        {
            shown.append(QStringLiteral("open"));
            return std::nullopt;
        }
        std::optional<QString> getSaveFileName(const QString&, int) override
        {
            shown.append(QStringLiteral("save"));
            return savePath;
        }
        QStringList shown;
        std::optional<QString> savePath;
    };

    struct Answers final : Questions {
        bool ask(const QString& question, const QString&, const QString&) override
        {
            asked.append(question);
            return answer;
        }
        bool answer = false;
        QStringList asked;
    };

    struct Running {
        explicit Running(std::int32_t kind = 850)
            : program(std::make_unique<SimulatedController>(
                          std::make_shared<SimulatedAdapter>(SimulatedAdapter::Config{.servoKind = kind})),
                      sleeper, {&dialogs, &answers})
        {
        }
        NoSleep sleeper;
        Dialogs dialogs;
        Answers answers;
        Program program;

        TForm1& window() { return program.window(); }
        const QStringList& log() { return program.session().cxm1.lines(); }
        QPushButton* button(const char* name) { return window().findChild<QPushButton*>(QLatin1String(name)); }
        bool start()
        {
            window().show();
            window().activateWindow();
            program.start();
            return QTest::qWaitForWindowActive(&window());
        }
    };

    // The field of a spin box, the list of a drop-down, the scroll arrows of the hidden tab bars:
    // the control speaks for them.
    static bool partOfAnotherControl(const QWidget* w)
    {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
                || qobject_cast<const QTabBar*>(p))
                return true;
        return false;
    }

private slots:
    void shortcutsReachTheirCommandsAndShowInTheTips()
    {
        Running r;
        QVERIFY(r.start());
        QTRY_VERIFY_WITH_TIMEOUT(r.log().contains(QStringLiteral("Servo plug-in!")), 5000);

        const struct {
            int key;
            const char* button;
            const char* keys;
            std::function<bool()> reached;
        } cases[] = {
            {Qt::Key_R, "vgcrnrbtnCornerButton1", "Ctrl+R",
             [&] { return r.log().last() == QStringLiteral("Success read parameter!"); }},
            {Qt::Key_W, "vgcrnrbtnCornerButton2", "Ctrl+W",
             // The editor holds what the servo holds.
             [&] { return r.log().last() == QStringLiteral("Nothing to write: the servo holds these values"); }},
            {Qt::Key_O, "vgcrnrbtnCornerButton3", "Ctrl+O", [&] { return r.dialogs.shown.endsWith(QStringLiteral("open")); }},
            {Qt::Key_S, "vgcrnrbtnCornerButton4", "Ctrl+S", [&] { return r.dialogs.shown.endsWith(QStringLiteral("save")); }},
            {Qt::Key_Q, "vgcrnrbtnCornerButton6", "Ctrl+Q", [&] { return !r.window().isVisible(); }},
        };
        for (const auto& c : cases) {
            QVERIFY2(r.button(c.button)->toolTip().endsWith(QStringLiteral("(%1)").arg(QLatin1String(c.keys))), c.keys);
            QTRY_VERIFY(!r.program.session().state.PollBusy);
            QTest::keyClick(&r.window(), c.key, Qt::ControlModifier);
            QVERIFY2(c.reached(), c.keys);
        }
    }

    // Form2's buttons included: it is a child window of the main one.
    void everyControlHasANameAndADescription()
    {
        Running r;
        r.program.context().session.shown.setEditorFilled();
        ParamPage& page = *r.window().cxtbsht1;
        r.window().show();
        QTest::mouseClick(page.lbl2, Qt::LeftButton);  // the value chip's entry
        QVERIFY(page.findChild<QSpinBox*>(QStringLiteral("lbl2Entry")));

        int checked = 0;
        for (QWidget* w : r.window().findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar*>(w)) continue;
            if (partOfAnotherControl(w)) continue;
            // The name a reader gets: a value chip is named by its text.
            QVERIFY2(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty(),
                     qPrintable(w->objectName()));
            QVERIFY2(!w->accessibleDescription().isEmpty(), qPrintable(w->objectName()));
            ++checked;
        }
        // At least the log, the editors' sliders, boxes, list and levels, the links, the side bar,
        // the chip's entry and Form2's Yes and No.
        QVERIFY(checked >= 33);

        // Controls reached by the mouse or a context menu: the value chips, the pages with the
        // revert action, the log's menu.
        QList<QWidget*> pointed = {page.lbl2, page.lbl6, page.lbl4, r.window().cxtbsht1, r.window().cxtbsht4};
        std::unique_ptr<QMenu> logMenu(r.window().cxm1->createLogMenu());
        pointed.append(logMenu.get());
        for (QWidget* w : pointed) {
            QVERIFY2(!w->accessibleDescription().isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(!w->accessibleName().isEmpty() || !w->property("text").toString().isEmpty(),
                     qPrintable(w->objectName()));
        }
    }

    // Focus starts on Read; Tab runs through the window in reading order, the log included and
    // left again, and comes back to Read. Greyed controls are passed over.
    void tabCyclesInReadingOrderFromRead()
    {
        Running r;
        QVERIFY(r.start());
        QTRY_VERIFY_WITH_TIMEOUT(r.log().contains(QStringLiteral("Servo plug-in!")), 5000);
        TForm1& w = r.window();
        ParamPage& p = *w.cxtbsht1;
        QList<QWidget*> expected = {
            r.button("vgcrnrbtnCornerButton1"), r.button("vgcrnrbtnCornerButton2"), r.button("vgcrnrbtnCornerButton3"),
            r.button("vgcrnrbtnCornerButton4"), r.button("vgcrnrbtnCornerButton5"), r.button("vgcrnrbtnCornerButton9"),
            r.button("vgcrnrbtnCornerButton6"), w.Image1,  w.img7,     w.cxm1,    p.lbl2,       p.rztrAngle,
            p.lbl6,    p.rztrNeutral,           p.lbl4,    p.rztrDamping,        p.rztrPWM, p.rztrSensi,
            p.ckSoftStart,                      p.ckInv,   p.ckNB,    p.ckSSR,   p.cbbLostPPM, p.img8,
            p.ckOLpro, p.edtL1Time,             p.edtL1PWM, p.edtL2Time,         p.edtL2PWM,   p.edtL3Time,
            p.edtL3PWM,
        };
        expected.removeIf([](QWidget* c) { return !c->isEnabled(); });  // the levels while the protection is off
        QCOMPARE(QApplication::focusWidget(), expected.first());

        const QString log = w.cxm1->toPlainText();
        QList<QWidget*> chain = {QApplication::focusWidget()};
        for (int i = 0; i < 2 * expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == expected.first()) break;
            chain.append(QApplication::focusWidget());
        }
        QCOMPARE(chain, expected);
        QCOMPARE(w.cxm1->toPlainText(), log);  // no tab went into the log
    }

    // A value chip opens its typed entry from the keyboard too, and its hint gives the range its
    // bar has for the kind shown: kind 438's damping, not the design range.
    void aValueChipOpensFromTheKeyboardWithTheKindsRange()
    {
        Running r(438);
        QVERIFY(r.start());
        QTRY_VERIFY_WITH_TIMEOUT(r.log().contains(QStringLiteral("Servo plug-in!")), 5000);
        ParamPage& page = *r.window().cxtbsht1;
        QCOMPARE(page.lbl4->accessibleDescription(), QStringLiteral("Click or press Enter to type a value from 5 to 100"));
        QCOMPARE(page.lbl2->accessibleDescription(), QStringLiteral("Click or press Enter to type a value from 130 to 255"));

        page.lbl4->setFocus(Qt::TabFocusReason);
        QVERIFY(page.lbl4->hasFocus());
        QTest::keyClick(page.lbl4, Qt::Key_Return);
        auto* entry = page.findChild<QSpinBox*>(QStringLiteral("lbl4Entry"));
        QVERIFY(entry);
        QCOMPARE(entry->minimum(), 5);
        QCOMPARE(entry->maximum(), 100);

        // Enter takes the value and Escape keeps the old one; either way the keyboard goes on
        // from the chip.
        QTest::keyClicks(entry, QStringLiteral("42"));
        QTest::keyClick(entry, Qt::Key_Return);
        QTRY_VERIFY(!page.findChild<QSpinBox*>(QStringLiteral("lbl4Entry")));
        QCOMPARE(page.findChild<QSlider*>(QStringLiteral("rztrDamping"))->value(), 42);
        QVERIFY(page.lbl4->hasFocus());
        QTest::keyClick(page.lbl4, Qt::Key_Space);
        entry = page.findChild<QSpinBox*>(QStringLiteral("lbl4Entry"));
        QVERIFY(entry);
        QTest::keyClick(entry, Qt::Key_Escape);
        QTRY_VERIFY(!page.findChild<QSpinBox*>(QStringLiteral("lbl4Entry")));
        QVERIFY(page.lbl4->hasFocus());
    }

    // The newest log line, while it is an error, is said beside the lamp too, where a reader
    // hears the change; the next line takes it back.
    void anErrorLineIsShownBesideTheLamp()
    {
        Running r;
        QVERIFY(r.start());
        QTRY_VERIFY_WITH_TIMEOUT(r.log().contains(QStringLiteral("Adapter plug-in!")), 5000);
        QLabel* status = r.window().lblConnState;
        const QString connected = status->text();
        QVERIFY(connected.contains(QStringLiteral("connected")));

        MessageLog& log = r.program.session().cxm1;
        log.append(QStringLiteral("Error 06:Can't write parameter!"));
        QCOMPARE(status->text(), connected + QStringLiteral(" · Error 06:Can't write parameter!"));
        log.append(QStringLiteral("Success read parameter!"));
        QCOMPARE(status->text(), connected);
    }

    void anEditIsMarkedUntilRevertAndExitAsksFirst()
    {
        Running r;
        QVERIFY(r.start());
        QTRY_VERIFY_WITH_TIMEOUT(r.log().contains(QStringLiteral("Servo plug-in!")), 5000);
        ParamPage& page = *r.window().cxtbsht1;
        QPushButton* revert = r.window().btnRevert;
        QVERIFY(!revert->isVisible());
        const int servoTravel = page.rztrAngle->value();
        const QString servoText = page.lbl2->text().section(QStringLiteral(": "), 1);

        page.rztrAngle->setValue(servoTravel == 30 ? 31 : 30);
        QVERIFY(page.lbl2->property("marked").toBool());
        QCOMPARE(page.lbl2->toolTip(), QStringLiteral("read from servo: ") + servoText);
        QVERIFY(revert->isVisible());

        // Exit with the edit unwritten: keep editing.
        r.answers.answer = false;
        QTest::mouseClick(r.button("vgcrnrbtnCornerButton6"), Qt::LeftButton);
        QCOMPARE(r.answers.asked.size(), 1);
        QVERIFY(r.window().isVisible());

        // Revert asks first, naming the edit; No keeps it.
        const int edited = page.rztrAngle->value();
        QTest::mouseClick(revert, Qt::LeftButton);
        QCOMPARE(r.answers.asked.size(), 2);
        QVERIFY2(r.answers.asked[1].contains(QStringLiteral("Travel Range %1").arg(edited)), qPrintable(r.answers.asked[1]));
        QCOMPARE(page.rztrAngle->value(), edited);
        QVERIFY(revert->isVisible());

        r.answers.answer = true;
        QTest::mouseClick(revert, Qt::LeftButton);
        QCOMPARE(r.answers.asked.size(), 3);
        QCOMPARE(r.log().last(), QStringLiteral("Reverted to the values read from the servo: Travel Range %1 → %2")
                                     .arg(edited)
                                     .arg(servoText));
        QCOMPARE(page.rztrAngle->value(), servoTravel);
        QVERIFY(!page.lbl2->property("marked").toBool());
        QCOMPARE(page.lbl2->toolTip(), QStringLiteral("Click to type a value"));  // the chip's own tip is back
        QVERIFY(!revert->isVisible());

        // Nothing unwritten: Exit closes without a question.
        QTest::mouseClick(r.button("vgcrnrbtnCornerButton6"), Qt::LeftButton);
        QCOMPARE(r.answers.asked.size(), 3);
        QVERIFY(!r.window().isVisible());
    }

    // Save keeps the edits in a file but not in the servo: the marks stay, and Exit asks nothing.
    void afterSaveTheMarksStayAndExitCloses()
    {
        Running r;
        QTemporaryDir dir;
        r.dialogs.savePath = dir.filePath(QStringLiteral("kept.svo"));
        QVERIFY(r.start());
        QTRY_VERIFY_WITH_TIMEOUT(r.log().contains(QStringLiteral("Servo plug-in!")), 5000);
        ParamPage& page = *r.window().cxtbsht1;
        page.rztrAngle->setValue(page.rztrAngle->value() == 30 ? 31 : 30);

        QTRY_VERIFY(!r.program.session().state.PollBusy);
        QTest::mouseClick(r.button("vgcrnrbtnCornerButton4"), Qt::LeftButton);
        QCOMPARE(r.log().last(), QStringLiteral("Saved ") + QDir::toNativeSeparators(*r.dialogs.savePath));
        QVERIFY(page.lbl2->property("marked").toBool());
        QVERIFY(r.window().btnRevert->isVisible());

        QTest::mouseClick(r.button("vgcrnrbtnCornerButton6"), Qt::LeftButton);
        QVERIFY(r.answers.asked.isEmpty());
        QVERIFY(!r.window().isVisible());
    }
};

QTEST_MAIN(WindowKeysTest)
#include "test_window_keys.moc"
