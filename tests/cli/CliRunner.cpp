#include "CliRunner.h"

#include <QFile>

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
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QStringLiteral(SERVO_CLI), arguments);
    return process;
}

CliRunner::Result CliRunner::run(const QStringList& arguments) const
{
    const auto process = start(arguments);
    Result result;
    if (!process->waitForFinished(120000)) return result;
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = process->readAllStandardOutput();
    result.err = process->readAllStandardError();
    return result;
}

CliRunner::Result CliRunner::simulated(QStringList arguments, int kind) const
{
    arguments << QStringLiteral("--simulate") << QString::number(kind) << QStringLiteral("--simulate-state")
              << path(QStringLiteral("state.txt"));
    return run(arguments);
}

QByteArray CliRunner::read(const QString& name) const
{
    QFile file(path(name));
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
