#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// Runs servo-cli as a process in a private directory, with its own $XDG_RUNTIME_DIR so that what
// a run leaves there is not shared with runs of other tests.
class CliRunner {
public:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    CliRunner();

    // A run whose standard error is a terminal (a pseudo-terminal the test reads).
    struct TerminalRun {
        std::unique_ptr<QProcess> process;
        int terminal = -1;  // the pseudo-terminal's side the test reads
        QByteArray seen;    // all read from it so far

        TerminalRun() = default;
        TerminalRun(TerminalRun&&) = default;
        ~TerminalRun();
        // Reads until `text` has come or `ms` have passed; true when it came.
        bool readUntil(const QByteArray& text, int ms = 30000);
        // Waits for the end of the run and reads the rest; the exit code, -1 when it did not end.
        int finish();
    };

    Result run(const QStringList& arguments) const;
    TerminalRun startOnTerminal(const QStringList& arguments) const;
    // Starts a run and leaves it running.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const;
    // A simulated run of `kind` whose servo memory is kept in state.txt between runs.
    Result simulated(QStringList arguments, int kind = 850) const;

    // Where the runs keep their backups ($XDG_DATA_HOME); the runner's own "data" folder unless set.
    void setDataHome(const QString& path) { dataHome_ = path; }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString runtimeDir() const { return runtime_.path(); }
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& content) const;
    // The "memory" lines of the simulated state.
    QByteArray memory() const;

private:
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
    QString dataHome_;
};

// The JSON document a run printed; text that is not one fails the test.
QJsonObject parseJson(const QByteArray& text);
