/*
 * Starts servo-cli from the SERVO_CLI path with its working directory in a temporary folder, and
 * with XDG_RUNTIME_DIR in a second temporary folder. It can gather stdout, stderr and the exit
 * code, or leave the process running, or put stderr on a pseudo-terminal whose master side
 * TerminalRun reads into seen. simulated appends --simulate and a state.txt in that folder, so
 * later simulated calls share one servo memory. read, write and memory let the tests inspect and
 * edit the folder's files.
 */
#include "CliRunner.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CliRunner::CliRunner() = default;

std::unique_ptr<QProcess> CliRunner::start(const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Backups go to the test's own folder.
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       dataHome_.isEmpty() ? dir_.filePath(QStringLiteral("data")) : dataHome_);
    // servo-cli needs no display.
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(display));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(dir_.path());
    // Standard input is the null device, so a run that asks a question reads end of input rather
    // than waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QStringLiteral(SERVO_CLI), arguments);
    return process;
}

CliRunner::TerminalRun CliRunner::startOnTerminal(const QStringList& arguments) const
{
    TerminalRun run;
    run.terminal = posix_openpt(O_RDWR | O_NOCTTY);
    // If any step fails, the run comes back without a process.
    if (run.terminal < 0 || grantpt(run.terminal) != 0 || unlockpt(run.terminal) != 0) return run;
    const QByteArray name = ptsname(run.terminal);
    run.process = std::make_unique<QProcess>();
    // Runs in the child before exec: only stderr becomes the terminal, and stdout stays a pipe
    // that tests read with readAllStandardOutput.
    run.process->setChildProcessModifier([name] {
        const int side = ::open(name.constData(), O_RDWR | O_NOCTTY);
        if (side >= 0) ::dup2(side, STDERR_FILENO);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Unlike start, this path ignores setDataHome and always uses the runner's "data" folder.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    run.process->setProcessEnvironment(environment);
    run.process->setWorkingDirectory(dir_.path());
    run.process->setStandardInputFile(QProcess::nullDevice());
    run.process->start(QStringLiteral(SERVO_CLI), arguments);
    return run;
}

CliRunner::TerminalRun::~TerminalRun()
{
    // A run still going is killed, so the pseudo-terminal is closed only after its child has
    // stopped.
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    if (terminal >= 0) ::close(terminal);
}

bool CliRunner::TerminalRun::readUntil(const QByteArray& text, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!seen.contains(text) && !deadline.hasExpired()) {
        pollfd ready{terminal, POLLIN, 0};
        // Polling in 50 ms slices lets the deadline be checked even while nothing arrives.
        if (::poll(&ready, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(terminal, buffer, sizeof buffer);
        if (count <= 0) break;  // the run has ended and closed it
        seen.append(buffer, count);
    }
    return seen.contains(text);
}

int CliRunner::TerminalRun::finish()
{
    if (!process->waitForFinished(60000)) return -1;
    // A single NUL byte is not expected in the output, so this reads whatever is left until the
    // terminal closes or 200 ms pass.
    readUntil(QByteArray("\0", 1), 200);
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

CliRunner::Result CliRunner::run(const QStringList& arguments) const
{
    const auto process = start(arguments);
    Result result;
    // A run that has not ended within 120 s keeps exitCode -1 and empty output.
    if (!process->waitForFinished(120000)) return result;
    // A crash or a kill also yields -1, never the exit code.
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = process->readAllStandardOutput();
    result.err = process->readAllStandardError();
    return result;
}

CliRunner::Result CliRunner::simulated(QStringList arguments, int kind) const
{
    // The state file sits in the runner's folder, so every simulated call on this runner shares
    // one servo memory.
    arguments << QStringLiteral("--simulate") << QString::number(kind) << QStringLiteral("--simulate-state")
              << path(QStringLiteral("state.txt"));
    return run(arguments);
}

QByteArray CliRunner::read(const QString& name) const
{
    QFile file(path(name));
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CliRunner::write(const QString& name, const QByteArray& content) const
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
}

QByteArray CliRunner::memory() const
{
    QByteArray lines;
    for (const QByteArray& line : read(QStringLiteral("state.txt")).split('\n'))
        if (line.startsWith("memory ")) lines += line + '\n';
    return lines;
}

QJsonObject parseJson(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // A parse failure is recorded as a non-fatal failure, and the empty object is still returned.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}
