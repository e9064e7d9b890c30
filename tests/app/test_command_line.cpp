#include "app/CommandLine.h"

#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void readsTheRunOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");  // 0: the real adapter
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("real adapter") << QStringList{} << 0 << false << QString();
        QTest::newRow("default kind") << QStringList{"--simulate"} << 850 << false << QString();
        QTest::newRow("kind after") << QStringList{"--simulate", "855"} << 855 << false << QString();
        QTest::newRow("kind joined") << QStringList{"--simulate=438"} << 438 << false << QString();
        QTest::newRow("kind before options") << QStringList{"--simulate", "760", "--verbose"} << 760 << true
                                             << QString();
        QTest::newRow("screenshot") << QStringList{"--screenshot", "w.png", "--simulate"} << 850 << false
                                    << QStringLiteral("w.png");
    }

    void readsTheRunOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(bool, verbose);
        QFETCH(QString, screenshot);
        arguments.prepend(QStringLiteral("servo-programmer"));

        const RunOptions options = parseCommandLine(arguments);
        QCOMPARE(options.simulateKind.value_or(0), kind);
        QCOMPARE(options.verbose, verbose);
        QCOMPARE(options.screenshotPath, screenshot);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
