/*
 * Drives the firmware confirmation dialog through Qt Test. It checks the dialog's fixed layout.
 * Through Form2Confirmation it checks that Yes gives true, and that No, closing and Escape give
 * false. It also checks that the question shows the model name as plain text, and that dragging
 * the picture moves the frameless dialog. Each test that shows the dialog first queues its action
 * with whenShown and then calls confirm, which blocks until the dialog ends. The queued action
 * runs from inside that wait, so the order of the two calls matters.
 */
#include "firmware/view/Form2Confirmation.h"
#include "firmware/view/Form2Picture.h"
#include "firmware/view/TForm2.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

class Form2Test : public QObject {
    Q_OBJECT

private:
    // Runs `action` once the dialog is showing modally; a failed check there still ends the showing.
    static void whenShown(TForm2& form, std::function<void()> action)
    {
        // The zero-delay timer fires only when an event loop turns, which in these tests is the
        // loop confirm runs while the dialog shows, so whenShown must be called before confirm.
        QTimer::singleShot(0, &form, [&form, action] {
            if (form.isVisible()) action();
            if (form.isVisible()) form.reject();
        });
    }

    static void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons)
    {
        // Press and release name the left button as the one that changed, and a move names none.
        // buttons is the state after the event, so the release passes Qt::NoButton. The global
        // point is mapped from the same local one, so both positions agree.
        QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

private slots:
    void layoutAsDesigned()
    {
        TForm2 form;
        // The picture img1 covers the whole 442 by 196 dialog, the same rectangle the dialog has.
        QCOMPARE(form.size(), QSize(442, 196));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form.img1->geometry(), QRect(0, 0, 442, 196));
        QCOMPARE(form.ilbl1->geometry(), QRect(16, 48, 417, 64));
        QVERIFY(form.ilbl1->wordWrap());
        QCOMPARE(form.ilbl1->font().pixelSize(), 13);
        QCOMPARE(form.btn1->text(), QStringLiteral("Yes"));
        QCOMPARE(form.btn1->geometry(), QRect(56, 138, 113, 33));
        QCOMPARE(form.btn2->text(), QStringLiteral("No"));
        QCOMPARE(form.btn2->geometry(), QRect(264, 138, 113, 33));
        // Confirmed starts at 0 before any answer is given.
        QCOMPARE(form.Confirmed, 0);
        QVERIFY(!form.isVisible());
    }

    void yesAndNoAnswerAndThePlacementFollowsTheMainWindow()
    {
        QWidget mainWindow;
        mainWindow.move(300, 120);
        TForm2 form;
        Form2Confirmation confirmation(form, mainWindow);

        whenShown(form, [&] {
            // The expected place is the main window's position (300, 120) moved by (170, 200).
            QCOMPARE(form.pos(), QPoint(470, 320));
            QCOMPARE(form.ilbl1->text(),
                     QStringLiteral("Unable to determine the current module model.The firmware you currently select is "
                                    "suitable for module [ DS850 ].If you select an inappropriate firmware to update to "
                                    "the current module, it may cause damage.Please select YES to update, else please "
                                    "choose No."));
            QTest::mouseClick(form.btn1, Qt::LeftButton);
        });
        // The first confirm answers Yes and sets Confirmed to 1. The second, on the same form,
        // answers No.
        QVERIFY(confirmation.confirm(QStringLiteral("DS850")));
        QCOMPARE(form.Confirmed, 1);
        QVERIFY(!form.isVisible());

        whenShown(form, [&] { QTest::mouseClick(form.btn2, Qt::LeftButton); });
        QVERIFY(!confirmation.confirm(QStringLiteral("DS850")));
    }

    void closingCountsAsNoAfterAnEarlierYes()
    {
        QWidget mainWindow;
        TForm2 form;
        Form2Confirmation confirmation(form, mainWindow);
        // btn1Click is called directly instead of a click, giving the earlier Yes that the close
        // below has to override.
        whenShown(form, [&] { form.btn1Click(); });
        QVERIFY(confirmation.confirm(QStringLiteral("A")));

        whenShown(form, [&] { form.close(); });
        QVERIFY(!confirmation.confirm(QStringLiteral("A")));
        // A close after an earlier Yes sets Confirmed back to 0 instead of leaving the old 1.
        QCOMPARE(form.Confirmed, 0);

        // Escape is the third way out, and it also gives false.
        whenShown(form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
        QVERIFY(!confirmation.confirm(QStringLiteral("A")));
    }

    // The model name comes from the firmware file: tags in it are shown, not taken as markup.
    void theModelNameIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("modelName");
        QTest::newRow("bold") << QStringLiteral("<b>");
        QTest::newRow("heading") << QStringLiteral("<h1>SV850");
        QTest::newRow("image") << QStringLiteral("<img src=x>");
    }

    void theModelNameIsShownAsPlainText()
    {
        QFETCH(QString, modelName);
        QWidget mainWindow;
        TForm2 form;
        Form2Confirmation confirmation(form, mainWindow);
        whenShown(form, [&] {
            // questionText builds the expected string, so this compares the label with what the
            // form itself would produce. The pixel check below covers how the text is drawn.
            const QString question = TForm2::questionText(modelName);
            QCOMPARE(form.ilbl1->text(), question);
            // Drawn as markup, the tags would vanish and the text after them change its face.
            QLabel plain(question);
            // The reference label is forced to plain text and takes every look property from
            // ilbl1, so a difference in the grabbed pixels can only come from the text format.
            plain.setTextFormat(Qt::PlainText);
            plain.setWordWrap(true);
            plain.setAlignment(form.ilbl1->alignment());
            plain.setFont(form.ilbl1->font());
            plain.setStyleSheet(form.ilbl1->styleSheet());
            plain.resize(form.ilbl1->size());
            QCOMPARE(form.ilbl1->grab().toImage(), plain.grab().toImage());
            // Answering No ends the showing, and confirm must then return false.
            form.btn2Click();
        });
        QVERIFY(!confirmation.confirm(modelName));
    }

    void anEmptyModelNameLeavesTheBracketsWithTwoBlanks()
    {
        // The empty name goes between the blank after "[" and the blank before "]", leaving two
        // blanks in a row.
        QVERIFY(TForm2::questionText(QString()).contains(QStringLiteral("module [  ].If")));
    }

    void draggingThePictureMovesTheDialogAndTheButtonsStillWork()
    {
        // Where the system moves windows itself, it follows the real pointer, which these
        // events do not move.
        if (QGuiApplication::platformName() == QLatin1String("windows"))
            QSKIP("the system moves the window after the real pointer");
        QWidget mainWindow;
        mainWindow.move(100, 100);
        TForm2 form;
        Form2Confirmation confirmation(form, mainWindow);
        whenShown(form, [&] {
            const QPoint start = form.pos();
            // Press at (20, 20) and move to (70, 50) with the button held is a drag of (50, 30),
            // which the dialog's position must follow. The events go straight to img1, so no real
            // pointer moves.
            sendMouse(form.img1, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
            sendMouse(form.img1, QEvent::MouseMove, QPoint(70, 50), Qt::LeftButton);
            sendMouse(form.img1, QEvent::MouseButtonRelease, QPoint(70, 50), Qt::NoButton);
            QCOMPARE(form.pos(), start + QPoint(50, 30));
            // Clicking Yes after the drag shows the buttons still answer.
            QTest::mouseClick(form.btn1, Qt::LeftButton);
        });
        QVERIFY(confirmation.confirm(QStringLiteral("DS850")));
    }
};

QTEST_MAIN(Form2Test)
#include "test_form2.moc"
