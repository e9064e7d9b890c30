// servo-cli as a terminal user meets it: what a wait says, Ctrl+C, the progress bar, the window's
// next steps in the terminal's words, and output a program reads.

#include "CliRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

namespace {

const QStringList kNoServo{QStringLiteral("--simulate"), QStringLiteral("850"), QStringLiteral("--simulate-servos"),
                           QStringLiteral("0")};

void interrupt(const QProcess& process)
{
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
}

// On a terminal each wait says what it waits for as it begins; into a pipe or file it says nothing.
TEST(ServoCliTerminal, AWaitSaysWhatItWaitsFor)
{
    const CliRunner cli;
    const QStringList arguments = QStringList{QStringLiteral("info"), QStringLiteral("--timeout"), QStringLiteral("0.3")} + kNoServo;
    CliRunner::TerminalRun onTerminal = cli.startOnTerminal(arguments);
    ASSERT_NE(onTerminal.terminal, -1);
    EXPECT_EQ(onTerminal.finish(), 1);
    const QString seen = QString::fromUtf8(onTerminal.seen);
    EXPECT_LT(seen.indexOf(QStringLiteral("Waiting for the adapter…")), seen.indexOf(QStringLiteral("Adapter plug-in!")))
        << seen.toStdString();
    EXPECT_LT(seen.indexOf(QStringLiteral("Adapter plug-in!")), seen.indexOf(QStringLiteral("Waiting for a servo…")));
    EXPECT_TRUE(seen.contains(QStringLiteral("No servo found on the adapter within 0.3 s")));

    const auto piped = cli.run(arguments);
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_FALSE(piped.err.contains("Waiting")) << piped.err.toStdString();
}

// Ctrl+C in a wait ends the run at once with 130 and says so, whatever the wait was for; with --json
// the document says it too.
TEST(ServoCliTerminal, CtrlCInAWaitIsAnInterruption)
{
    const CliRunner cli;
    const struct {
        QStringList arguments;
        QByteArray waitingFor;
    } cases[] = {
        // No adapter on this machine: the real adapter is waited for.
        {{QStringLiteral("info"), QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("--json")},
         "Waiting for the adapter…"},
        {QStringList{QStringLiteral("read"), QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("--json")} + kNoServo,
         "Waiting for a servo…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitingFor.toStdString());
        CliRunner::TerminalRun run = cli.startOnTerminal(c.arguments);
        ASSERT_TRUE(run.readUntil(c.waitingFor)) << run.seen.toStdString();
        interrupt(*run.process);
        EXPECT_EQ(run.finish(), 130);
        EXPECT_TRUE(run.seen.contains("Interrupted")) << run.seen.toStdString();
        EXPECT_FALSE(run.seen.contains("within 60 s"));
        const QJsonObject document = parseJson(run.process->readAllStandardOutput());
        EXPECT_EQ(document[QStringLiteral("exit_code")].toInt(), 130);
        EXPECT_EQ(document[QStringLiteral("error")].toString(), QStringLiteral("Interrupted"));
    }
}

// Ctrl+C while the firmware goes over is told at once that the update goes on; it does, and the bar
// ends full.
TEST(ServoCliTerminal, CtrlCDuringAFlashLetsTheUpdateFinish)
{
    const CliRunner cli;
    const QString hexPath = qEnvironmentVariable("SERVO_TEST_DATA") + QStringLiteral("/firmware/servo_image.hex");
    QProcess pack;
    pack.start(QStringLiteral(SERVO_FWPACK), {QStringLiteral("--code"), QStringLiteral("0850"), QStringLiteral("--name"),
                                             QStringLiteral("SV850HV"), hexPath, cli.path(QStringLiteral("fw.sfw"))});
    ASSERT_TRUE(pack.waitForFinished(60000));
    ASSERT_EQ(pack.exitCode(), 0);

    CliRunner::TerminalRun run = cli.startOnTerminal(
        {QStringLiteral("flash"), QStringLiteral("fw.sfw"), QStringLiteral("--simulate"), QStringLiteral("850")});
    // The backup is the update's first step: the firmware goes over right after it.
    ASSERT_TRUE(run.readUntil("Backup saved: ")) << run.seen.toStdString();
    interrupt(*run.process);
    EXPECT_EQ(run.finish(), 0) << run.seen.toStdString();
    const QString seen = QString::fromUtf8(run.seen);
    const qsizetype notice = seen.indexOf(QStringLiteral("Ctrl+C: the update goes on to its end"));
    ASSERT_GE(notice, 0) << seen.toStdString();
    EXPECT_LT(notice, seen.indexOf(QStringLiteral("Success Update!")));
    // The last drawing of the bar, just before the success line, is full.
    const qsizetype last = seen.lastIndexOf(QLatin1Char('\r'), seen.indexOf(QStringLiteral("Success Update!")) - 3);
    EXPECT_TRUE(seen.mid(last).startsWith(QStringLiteral("\r[") + QString(30, QLatin1Char('#')) + QStringLiteral("] 100%")))
        << seen.mid(last).toStdString();
}

// The window's next step after an error line, in the terminal's words.
TEST(ServoCliTerminal, ErrorLinesAreFollowedByWhatToTry)
{
    const CliRunner cli;
    cli.write(QStringLiteral("junk.svc"), QByteArray(512, 'x'));
    const auto result = cli.run({QStringLiteral("load-svc"), QStringLiteral("junk.svc"), QStringLiteral("--simulate"),
                                 QStringLiteral("850")});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains("Error 506:Can't write parameter!\nNothing was sent: give load-svc an engineering "
                                    "file (.svc) that dump-svc made from this kind of servo.\n"))
        << result.err.toStdString();
    for (const char* window : {"Shift+", "press ", "lamp"}) EXPECT_FALSE(result.err.contains(window)) << window;
}

// --json: the parameters in the readable format's keys and numbers; a usage error as a document too.
TEST(ServoCliTerminal, JsonCarriesNumbersAndUsageErrors)
{
    const CliRunner cli;
    const auto read = cli.run({QStringLiteral("read"), QStringLiteral("--json"), QStringLiteral("--simulate"), QStringLiteral("850")});
    ASSERT_EQ(read.exitCode, 0);
    const QJsonObject parameters = parseJson(read.out)[QStringLiteral("parameters")].toObject();
    // The factory image: travel byte 128, PWM byte 230, level 2 time 50 tenths.
    EXPECT_EQ(parameters[QStringLiteral("travel_range")], QJsonValue(128));
    EXPECT_EQ(parameters[QStringLiteral("pwm_power_percent")], QJsonValue(90.2));
    EXPECT_EQ(parameters[QStringLiteral("lose_ppm_protection")], QJsonValue(QStringLiteral("Keep Position")));
    const QJsonArray levels = parameters[QStringLiteral("overload_protection")][QStringLiteral("levels")].toArray();
    ASSERT_EQ(levels.size(), 3);
    EXPECT_EQ(levels[1][QStringLiteral("time_s")], QJsonValue(5));

    const QList<QStringList> usageErrors = {
        {QStringLiteral("frobnicate"), QStringLiteral("--json")},
        {QStringLiteral("info"), QStringLiteral("--json"), QStringLiteral("--timeout"), QStringLiteral("nan")},
        {QStringLiteral("--json"), QStringLiteral("write")},
    };
    for (const QStringList& arguments : usageErrors) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = cli.run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        const QJsonObject document = parseJson(result.out);
        EXPECT_EQ(document[QStringLiteral("ok")], QJsonValue(false));
        EXPECT_EQ(document[QStringLiteral("exit_code")], QJsonValue(2));
        EXPECT_FALSE(document[QStringLiteral("error")].toString().isEmpty());
        EXPECT_TRUE(result.err.contains(document[QStringLiteral("error")].toString().toUtf8()));
    }
}

// What a command saved is said once, whichever stream it goes to.
TEST(ServoCliTerminal, SavedIsSaidOnce)
{
    const CliRunner cli;
    for (const QStringList& command : {QStringList{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.svo")},
                                       QStringList{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.json")},
                                       QStringList{QStringLiteral("dump-svc"), QStringLiteral("x.svc")}}) {
        const auto result = cli.simulated(command);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ((result.out + result.err).count("Saved " + command.last().toUtf8()), 1) << command.last().toStdString();
    }
}

// The simulated bench: N servos one after another, each taken away once written.
TEST(ServoCliTerminal, SimulatedServosComeOneAfterAnother)
{
    const CliRunner cli;
    cli.write(QStringLiteral("travel.json"),
              R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140 } })");
    const auto process = cli.start({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--each"),
                                    QStringLiteral("--simulate"), QStringLiteral("850"), QStringLiteral("--simulate-servos"),
                                    QStringLiteral("3")});
    process->setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (err.count("Servo remove!") < 3 && process->waitForReadyRead(30000)) err += process->readAllStandardError();
    interrupt(*process);
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_EQ(process->exitCode(), 0);
    err += process->readAllStandardError();
    EXPECT_EQ(process->readAllStandardOutput().count("  ok  "), 3);
    EXPECT_EQ(err.count("Success write parameter!"), 3);
    EXPECT_TRUE(err.endsWith("3 servo(s) written.\n")) << err.toStdString();
}

// A file name whose bytes are not UTF-8 names that file: read -o makes it, diff and write find it.
TEST(ServoCliTerminal, FileNamesThatAreNotUtf8AreUsedAsGiven)
{
    const CliRunner cli;
    // The shell hands the bytes over as they are; QProcess would pass them through a QString.
    const auto inShell = [&cli](const QString& command) {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), cli.path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), cli.runtimeDir());
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(cli.path(QString()));
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + command,
                                          QStringLiteral(SERVO_CLI)});
        shell.waitForFinished(60000);
        return shell.exitCode();
    };
    const QString name = QStringLiteral("\"$(printf 'new\\376.json')\"");
    ASSERT_EQ(inShell(QStringLiteral("read -o %1 --simulate 850").arg(name)), 0);
    const QByteArray bytes = QFile::encodeName(cli.path(QString())) + "/new\xfe.json";
    EXPECT_EQ(::access(bytes.constData(), R_OK), 0);
    EXPECT_NE(::access(QFile::encodeName(cli.path(QStringLiteral("new\uFFFD.json"))).constData(), F_OK), 0);
    EXPECT_EQ(inShell(QStringLiteral("diff %1 --simulate 850").arg(name)), 0);
    EXPECT_EQ(inShell(QStringLiteral("write %1 --simulate 850 --no-backup").arg(name)), 0);
    // The temporary folder's own clean-up goes by Qt's names and would miss it.
    ::unlink(bytes.constData());
}

}  // namespace
