#include "app/LogView.h"
#include "link/MessageLog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The log's context menu: Copy all and Save as…, the saved file with a timestamp on every line.
class LogViewTest : public QObject {
    Q_OBJECT

private slots:
    void copyAllAndSaveAsCarryEveryLine()
    {
        MessageLog log;
        LogView view(log, nullptr);
        const QStringList lines{QStringLiteral("Adapter plug-in!"), QStringLiteral("Progress 10%"),
                                QStringLiteral("Success write parameter!")};
        for (const QString& line : lines) log.append(line);
        log.append(QStringLiteral("taken back"));
        log.deleteLastLine();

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
        const QStringList saved = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(saved.size(), lines.size());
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
