/*
 * Checks the run options in two ways. First, parseCommandLine runs on argument lists taken from a
 * data table. Second, the built program is started as a child process from the SERVO_PROGRAMMER
 * path. One run uses --trace and checks the trace file it writes; the other runs use an
 * environment with no display, one run per table row. Each `_data` slot adds rows whose columns
 * the matching slot fetches by name and type, so names and types must agree between the two.
 */
#include "app/CommandLine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void readsTheRunOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // simulateKind is empty for the real adapter, and value_or(0) turns that into 0, so a 0
        // here means no simulation was asked for.
        QTest::addColumn<int>("kind");  // 0: the real adapter
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<QString>("screenshot");
        QTest::addColumn<qulonglong>("seed");
        QTest::newRow("real adapter") << QStringList{} << 0 << false << QString() << 0ull;
        // A bare --simulate gives kind 850.
        QTest::newRow("default kind") << QStringList{"--simulate"} << 850 << false << QString() << 0ull;
        // The kind can also follow as the next argument.
        QTest::newRow("kind after") << QStringList{"--simulate", "855"} << 855 << false << QString() << 0ull;
        QTest::newRow("kind joined") << QStringList{"--simulate=438"} << 438 << false << QString() << 0ull;
        // The argument after the kind is still read as an option: 760 sets the kind, and --verbose
        // is not swallowed as a second value.
        QTest::newRow("kind before options") << QStringList{"--simulate", "760", "--verbose"} << 760 << true
                                             << QString() << 0ull;
        // --screenshot takes "w.png" as its value, and the --simulate that follows still counts.
        QTest::newRow("screenshot") << QStringList{"--screenshot", "w.png", "--simulate"} << 850 << false
                                    << QStringLiteral("w.png") << 0ull;
        QTest::newRow("seed") << QStringList{"--simulate", "--simulate-seed", "42"} << 850 << false << QString()
                              << 42ull;
        // The seed may be the largest 64-bit unsigned value, 18446744073709551615, and may come
        // before the kind in any order.
        QTest::newRow("seed joined, kind after") << QStringList{"--simulate-seed=18446744073709551615", "--simulate=855"}
                                                 << 855 << false << QString() << 18446744073709551615ull;
    }

    void readsTheRunOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(bool, verbose);
        QFETCH(QString, screenshot);
        QFETCH(qulonglong, seed);
        // The parser's first entry stands for the program name, so each row lists only the options
        // after it.
        arguments.prepend(QStringLiteral("servo-programmer"));

        const RunOptions options = parseCommandLine(arguments);
        QCOMPARE(options.simulateKind.value_or(0), kind);
        QCOMPARE(options.verbose, verbose);
        QCOMPARE(options.screenshotPath, screenshot);
        // The seed is put into qulonglong so both sides of the comparison have the same type.
        QCOMPARE(qulonglong{options.simulateSeed}, seed);
    }

    // --trace records every report both ways, one line each: the clock, the direction, 64 bytes in hex.
    void tracesEveryReport()
    {
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window open with no display, and the runtime and data
        // folders point into the temporary folder.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        // With --screenshot the program ends on its own. The test waits up to 60 seconds for that,
        // then expects exit code 0.
        program.start(QStringLiteral(SERVO_PROGRAMMER),
                      {QStringLiteral("--simulate"), QStringLiteral("--trace"), trace, QStringLiteral("--screenshot"),
                       dir.filePath(QStringLiteral("w.png"))});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);

        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // More than two entries means at least one report line besides the empty entry after the
        // final newline.
        QVERIFY(lines.size() > 2);
        // The file ends with a newline, so splitting on '\n' leaves an empty last entry, which the
        // loop skips.
        QVERIFY(lines.last().isEmpty());
        // Each line has a decimal clock, then "out" or "in", then 128 lowercase hex digits, which
        // is 64 bytes.
        const QRegularExpression format(QStringLiteral("^\\d+ (out|in) [0-9a-f]{128}$"));
        qsizetype out = 0;
        qsizetype in = 0;
        for (const QByteArray& line : lines.mid(0, lines.size() - 1)) {
            const QRegularExpressionMatch match = format.match(QString::fromLatin1(line));
            QVERIFY2(match.hasMatch(), line.constData());
            (match.captured(1) == QStringLiteral("out") ? out : in) += 1;
        }
        // Each request of the handshake and the poll is answered.
        QCOMPARE(in, out);
    }

    // The program itself with no display, as over ssh: help and version print and succeed; the
    // window ends with one sentence and a failure status; nothing aborts.
    void runsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // ":4711" stands for a display that is set but cannot be reached.
        QTest::addColumn<QString>("display");  // empty: not set
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");   // the start of standard output
        QTest::addColumn<QString>("error");    // the last line of standard error; "" for none
        const QString usage = QStringLiteral("Usage: ");
        const QString version = QStringLiteral("servo-programmer " SERVO_VERSION "\n");
        const QString noDisplay = QStringLiteral(
            "servo-programmer: cannot open the window: no display is available "
            "(DISPLAY and WAYLAND_DISPLAY are not set or cannot be reached).");
        QTest::newRow("help") << QStringList{"--help"} << QString() << 0 << usage << QString();
        QTest::newRow("short help") << QStringList{"-h"} << QString() << 0 << usage << QString();
        QTest::newRow("version") << QStringList{"--version"} << QString() << 0 << version << QString();
        // "-platform offscreen" is given first and --help after it still prints the usage.
        QTest::newRow("help after a Qt option") << QStringList{"-platform", "offscreen", "--help"} << QString() << 0
                                                << usage << QString();
        QTest::newRow("help, display unreachable") << QStringList{"--help"} << QStringLiteral(":4711") << 0 << usage
                                                   << QString();
        // Both the real and the simulated window expect exit code 1 and the no-display sentence as
        // the last line of standard error.
        QTest::newRow("window") << QStringList{} << QString() << 1 << QString() << noDisplay;
        QTest::newRow("simulated window") << QStringList{"--simulate", "438"} << QString() << 1 << QString()
                                          << noDisplay;
        QTest::newRow("display unreachable") << QStringList{"--simulate"} << QStringLiteral(":4711") << 1
                                             << QString() << noDisplay;
    }

    void runsWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All three variables are removed so the platform is not chosen from the test's own
        // environment.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SERVO_PROGRAMMER), arguments);
        QVERIFY(program.waitForFinished(60000));

        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QStringList errorLines =
            QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // NormalExit rules out a crash or abort. Even the failing runs must end through a normal
        // exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QVERIFY2(out.startsWith(output), qPrintable(out));
        // value() with index -1 returns an empty string when standard error had no lines, so the
        // rows that expect "" also pass when nothing was printed.
        QCOMPARE(errorLines.value(errorLines.size() - 1), error);
        // With no display at all, nothing else is printed.
        if (display.isEmpty() && !error.isEmpty()) QCOMPARE(errorLines.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
