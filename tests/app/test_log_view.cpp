/*
 * Drives LogView, a widget over a MessageLog. The tests append lines to the log, type into the
 * view and call its context menu and saveTo, then compare what the view, the clipboard, the saved
 * file and the log itself hold. The view only shows the log: lines change through
 * MessageLog::append and deleteLastLine, never through keys typed into the view.
 */
#include "app/LogView.h"
#include "link/MessageLog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The log's context menu: Copy all and Save as…, the saved file with a timestamp on every line.
// Only the program writes the log: keys move through it, Tab leaves it, and nothing edits it.
class LogViewTest : public QObject {
    Q_OBJECT

private slots:
    void theLogIsReadOnlyAndTabLeavesIt()
    {
        MessageLog log;
        QWidget window;
        // The view goes in a window beside a button so that Tab has somewhere to move focus.
        auto* view = new LogView(log, &window);
        auto* next = new QPushButton(QStringLiteral("next"), &window);
        next->move(0, 200);
        const QStringList lines{QStringLiteral("V0.5"), QStringLiteral("Adapter plug-in!"),
                                QStringLiteral("Error 06:Can't write parameter!")};
        for (const QString& line : lines) log.append(line);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->setFocus();
        QVERIFY(view->hasFocus());

        // A reader's caret moves through the lines; typing, Delete and Paste change nothing.
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        // Ctrl+Home puts the caret on the first line, and Down moves it to the second, block 1.
        // This shows the caret moves even though editing is refused.
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->textCursor().blockNumber(), 1);
        // The clipboard holds text, so Ctrl+V would have something to insert if pasting were
        // allowed.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClicks(view, QStringLiteral("typed"));
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view->toPlainText(), lines.join(QLatin1Char('\n')));

        // Tab moves focus to the next widget instead of inserting a tab character, and the text
        // stays as it was.
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QCOMPARE(view->toPlainText(), lines.join(QLatin1Char('\n')));
        QCOMPARE(log.lines(), lines);

        // The menu offers reading and keeping, no editing.
        std::unique_ptr<QMenu> menu(view->createLogMenu());
        // These object names are the ones Qt gives the actions of its standard text context menu.
        // None of the editing ones may appear.
        for (const char* editing : {"edit-undo", "edit-redo", "edit-cut", "edit-paste", "edit-delete"})
            QVERIFY2(!menu->findChild<QAction*>(QLatin1String(editing)), editing);
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("edit-copy")));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("copyAll")));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("saveAs")));
    }

    void copyAllAndSaveAsCarryEveryLine()
    {
        MessageLog log;
        // No parent: the view is never shown, since the menu action and saveTo work without a
        // window.
        LogView view(log, nullptr);
        const QStringList lines{QStringLiteral("Adapter plug-in!"), QStringLiteral("Progress 10%"),
                                QStringLiteral("Success write parameter!")};
        for (const QString& line : lines) log.append(line);
        log.append(QStringLiteral("taken back"));
        // The removed line must not reach the clipboard or the saved file.
        log.deleteLastLine();

        // The caller owns the menu that createLogMenu returns, so unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(view.createLogMenu());
        auto* copyAll = menu->findChild<QAction*>(QStringLiteral("copyAll"));
        QVERIFY(copyAll);
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("saveAs")));
        copyAll->trigger();
        QCOMPARE(QApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(view.saveTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // SkipEmptyParts drops the entry after the final newline, so the count equals the number
        // of log lines.
        const QStringList saved = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(saved.size(), lines.size());
        // Each saved line has a date, a time with milliseconds, then two spaces, then the log line
        // unchanged, which is captured for the comparison.
        const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  (.*)$"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = stamp.match(saved.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(saved.at(i)));
            QCOMPARE(match.captured(1), lines.at(i));
        }

        // A file that cannot be written is said in the log; the lines stay.
        QVERIFY(!view.saveTo(dir.filePath(QStringLiteral("missing/log.txt"))));
        QVERIFY(log.lines().last().startsWith(QStringLiteral("Log not saved: ")));
        QCOMPARE(log.lines().mid(0, lines.size()), lines);
    }
};

QTEST_MAIN(LogViewTest)
#include "test_log_view.moc"
