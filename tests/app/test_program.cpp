#include "app/Program.h"
#include "files/ReadableParameters.h"
#include "link/ReportTrace.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedServo.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray rawOf(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex();
}

}  // namespace

// The program as main builds it, on a simulated adapter: the side bar's buttons reach the
// commands of their subsystems.
class ProgramTest : public QObject {
    Q_OBJECT

    struct NoSleep final : Sleeper {
        void Sleep(std::chrono::milliseconds) override {}
    };

    struct AnswerYes final : Questions {
        bool ask(const QString&, const QString&, const QString&) override { return true; }
    };

    struct RecordQuestions final : Questions {
        bool ask(const QString& question, const QString&, const QString&) override
        {
            questions << question;
            return true;
        }
        QStringList questions;
    };

    struct CancelDialogs final : FileDialogs {
        std::optional<QString> getOpenFileName(const QString&, int) override { return std::nullopt; }
        std::optional<QString> getSaveFileName(const QString&, int) override { return std::nullopt; }
    };

    struct PickFile final : FileDialogs {
        std::optional<QString> getOpenFileName(const QString&, int) override { return path; }
        std::optional<QString> getSaveFileName(const QString&, int) override { return path; }
        QString path;
    };

    // The program on a simulated adapter, shown, with its servo in and the poll at rest.
    // Every report to and from the adapter goes to `trace`.
    struct Running {
        explicit Running(const QString& path, SimulatedAdapter::Config config = {}, FileDialogs* dialogs = nullptr)
            : adapter(std::make_shared<SimulatedAdapter>(config)),
              tracePath(path),
              trace(path),
              program(std::make_unique<TracedController>(std::make_unique<SimulatedController>(adapter), trace),
                      sleeper, {dialogs, &yes})
        {
            program.window().show();
            program.start();
        }
        bool ready()
        {
            const QStringList& log = program.session().cxm1.lines();
            if (!QTest::qWaitFor([&] { return log.contains(QStringLiteral("Servo plug-in!")); }, 5000)) return false;
            return QTest::qWaitFor([&] { return !program.session().state.PollBusy; }, 5000);
        }
        void click(const char* button)
        {
            QTRY_VERIFY(!program.session().state.PollBusy);
            QTest::mouseClick(program.window().findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        }
        std::vector<std::uint8_t> servoBlock() const { return adapter->servo()->read(0, 95).value(); }
        QStringList lines() { return program.session().cxm1.lines(); }
        // Requests with `command` sent so far.
        qsizetype sent(std::uint8_t command) const
        {
            QFile file(tracePath);
            if (!file.open(QIODevice::ReadOnly)) return -1;
            const QByteArray prefix = QByteArray(" out 04") + QByteArray(1, char(command)).toHex();
            qsizetype n = 0;
            for (const QByteArray& line : file.readAll().split('\n')) n += line.contains(prefix) ? 1 : 0;
            return n;
        }

        NoSleep sleeper;
        AnswerYes yes;
        std::shared_ptr<SimulatedAdapter> adapter;
        QString tracePath;
        ReportTrace trace;
        Program program;
    };

    static void editTravel(Program& program)
    {
        TrackBar& travel = program.context().editor.rztrAngle;
        travel.setPosition(travel.position() == 77 ? 78 : 77);
    }

    // Backups of every test go here, not to the user's data folder.
    QTemporaryDir home_;

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit()); }

    // Write and Default each leave one backup of the bytes the servo held before, named in the log.
    void eachChangingCommandLeavesABackup()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Running run(data.filePath(QStringLiteral("trace")));
        QVERIFY(run.ready());
        const QDir backups(data.path() + QStringLiteral("/servo-programmer/backups"));

        // The backup line, the command's own lines, then what the window adds (Default's read-back).
        const struct {
            const char* button;
            QStringList ending;
        } cases[] = {
            {"vgcrnrbtnCornerButton2", {QStringLiteral("Success write parameter!")}},
            {"vgcrnrbtnCornerButton9",
             {QStringLiteral("Success to default!"), QStringLiteral("Success read parameter!")}},
        };
        qsizetype count = 0;
        editTravel(run.program);  // Write backs up and sends only what changes the servo
        for (const auto& c : cases) {
            const QByteArray before = rawOf(run.servoBlock());
            run.click(c.button);
            const QStringList lines = run.lines();
            QCOMPARE(lines.mid(lines.size() - c.ending.size()), c.ending);
            const QString named = lines.at(lines.size() - c.ending.size() - 1);
            QVERIFY2(named.startsWith(QStringLiteral("Backup saved: ")), qPrintable(named));
            const QStringList files = backups.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
            QCOMPARE(files.size(), ++count);
            const QString path = named.mid(14);
            QVERIFY(path.startsWith(backups.path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const ReadableResult backup = readReadableParameters(file.readAll(), 850, nullptr);
            QVERIFY2(backup.ok, qPrintable(backup.message));
            QCOMPARE(rawOf({backup.block.begin(), backup.block.begin() + 95}), before);
        }
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    }

    // Where no backup can be written the command stops before it sends anything that changes the servo.
    void aBackupThatCannotBeWrittenStopsTheCommand()
    {
        QTemporaryDir data;
        // A file where the data folder should be: no folder can be made under it, not even by root.
        const QString blocked = data.filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_DATA_HOME", blocked.toLocal8Bit());
        Running run(data.filePath(QStringLiteral("trace")));
        QVERIFY(run.ready());
        editTravel(run.program);
        for (const char* button : {"vgcrnrbtnCornerButton2", "vgcrnrbtnCornerButton9"}) {
            run.click(button);
            QVERIFY2(run.lines().last().startsWith(QStringLiteral("Nothing sent: the backup could not be saved (")),
                     qPrintable(run.lines().last()));
        }
        QCOMPARE(run.sent(0xCD) > 0, true);  // the trace does see the reads
        QCOMPARE(run.sent(0xCB), 0);
        QCOMPARE(run.sent(0x5A), 0);
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    }

    // After a write the window reads back: a servo that keeps its bytes is named in one more line.
    void aWriteTheServoIgnoredIsReported()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        SimulatedAdapter::Config config;
        config.servoIgnoresWrites = true;
        Running run(data.filePath(QStringLiteral("trace")), config);
        QVERIFY(run.ready());
        run.click("vgcrnrbtnCornerButton1");
        QCOMPARE(run.lines().last(), QStringLiteral("Success read parameter!"));
        // Nothing changed in the editor: nothing is sent.
        run.click("vgcrnrbtnCornerButton2");
        QCOMPARE(run.lines().last(), QStringLiteral("Nothing to write: the servo holds these values"));
        QCOMPARE(run.sent(0xCB), 0);

        editTravel(run.program);
        run.click("vgcrnrbtnCornerButton2");
        const QStringList lines = run.lines();
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Success write parameter!"));
        QCOMPARE(lines.last(), QStringLiteral("Read back: the servo holds other values for Travel Range."));
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    }

    // A write that fails after the adapter took its first chunk says so after the error line and its
    // next step, and names the backup made before it.
    void aPartWrittenBlockNamesTheBackup()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Running run(data.filePath(QStringLiteral("trace")));
        QVERIFY(run.ready());
        QTRY_VERIFY(!run.program.session().state.PollBusy);
        run.program.context().poll.tmr1.stop();  // no poll report between the write's own
        editTravel(run.program);
        run.adapter->injectFault(Fault::Refused, 4);  // two reads for the present bytes, then the second chunk
        QTest::mouseClick(run.program.window().findChild<QPushButton*>(QStringLiteral("vgcrnrbtnCornerButton2")),
                          Qt::LeftButton);

        const QStringList lines = run.lines();
        QVERIFY(lines.size() >= 4);
        const QString backup = lines.at(lines.size() - 4);
        QVERIFY2(backup.startsWith(QStringLiteral("Backup saved: ")), qPrintable(backup));
        QCOMPARE(lines.at(lines.size() - 3), QStringLiteral("Error 06:Can't write parameter!"));
        QCOMPARE(lines.last(), QStringLiteral("The servo may now hold part of the new values: press Write again once "
                                              "the adapter answers, or open the backup %1 and write it.")
                                   .arg(backup.mid(14)));
        QCOMPARE(run.sent(0xCB), 2);
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    }

    // Open of a backup of this very servo offers to put every byte back: the question lists them,
    // the servo then holds what it held when the backup was made, and the editor shows it.
    void aBackupOfThisServoIsRestoredFromOpen()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        PickFile dialogs;
        RecordQuestions asked;
        SimulatedAdapter::Config config;
        auto adapter = std::make_shared<SimulatedAdapter>(config);
        // Settings and a carried byte that the factory image does not hold.
        const std::uint8_t travel[] = {0x90, 0x90};
        const std::uint8_t carried[] = {0x5C};
        adapter->servo()->poke(4, travel);
        adapter->servo()->poke(80, carried);
        const std::vector<std::uint8_t> before = adapter->servo()->read(0, 95).value();
        NoSleep sleeper;
        Program program(std::make_unique<SimulatedController>(adapter), sleeper, {&dialogs, &asked});
        program.window().show();
        program.start();
        const QStringList& log = program.session().cxm1.lines();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Servo plug-in!")), 5000);
        QTRY_VERIFY(!program.session().state.PollBusy);

        // Default keeps the bytes above in a backup, then the servo holds the factory's.
        QTest::mouseClick(program.window().findChild<QPushButton*>(QStringLiteral("vgcrnrbtnCornerButton9")),
                          Qt::LeftButton);
        const auto named = std::find_if(log.begin(), log.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Backup saved: "));
        });
        QVERIFY(named != log.end());
        QCOMPARE(adapter->servo()->read(4, 1).value().front(), std::uint8_t(0x80));

        dialogs.path = named->mid(14);
        asked.questions.clear();
        QTRY_VERIFY(!program.session().state.PollBusy);
        QTest::mouseClick(program.window().findChild<QPushButton*>(QStringLiteral("vgcrnrbtnCornerButton3")),
                          Qt::LeftButton);
        QVERIFY(!asked.questions.isEmpty());
        QVERIFY2(asked.questions.first().contains(QStringLiteral("Restore 3 byte(s) (4, 5, 80)")),
                 qPrintable(asked.questions.first()));
        QCOMPARE(adapter->servo()->read(0, 95).value(), before);
        QCOMPARE(program.context().editor.rztrAngle.position(), 0x90);
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    }

    void sideBarButtonsRunTheirCommands()
    {
        NoSleep sleeper;
        AnswerYes yes;
        auto adapter = std::make_shared<SimulatedAdapter>(SimulatedAdapter::Config{});
        Program program(std::make_unique<SimulatedController>(adapter), sleeper, {nullptr, &yes});
        program.window().show();
        program.start();
        const QStringList& log = program.session().cxm1.lines();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Servo plug-in!")), 5000);

        const struct {
            const char* button;
            QString lastLine;
        } cases[] = {
            {"vgcrnrbtnCornerButton1", QStringLiteral("Success read parameter!")},
            // The editor holds what the servo holds.
            {"vgcrnrbtnCornerButton2", QStringLiteral("Nothing to write: the servo holds these values")},
            // Default reads the restored parameters back.
            {"vgcrnrbtnCornerButton9", QStringLiteral("Success read parameter!")},
        };
        for (const auto& c : cases) {
            // Let a running poll finish first: the commands refuse while it is busy.
            QTRY_VERIFY(!program.session().state.PollBusy);
            auto* button = program.window().findChild<QPushButton*>(QLatin1String(c.button));
            QVERIFY2(button, c.button);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(log.last(), c.lastLine);
        }
    }

    // A kind only Read recognises: the buttons follow what its commands accept, not an earlier display.
    void aKind760ReadOffersUpfButNotDefault()
    {
        SimulatedAdapter::Config config;
        config.servoKind = 760;
        Running r(home_.filePath(QStringLiteral("760.trace")), config);
        QTRY_VERIFY(r.program.session().state.AdapterReady);
        r.click("vgcrnrbtnCornerButton1");
        QCOMPARE(r.program.session().state.ServoKind, 760);
        const auto* defaults = r.program.window().findChild<QPushButton*>(QStringLiteral("vgcrnrbtnCornerButton9"));
        const auto* upf = r.program.window().findChild<QPushButton*>(QStringLiteral("vgcrnrbtnCornerButton5"));
        QVERIFY(!defaults->isEnabled());
        QVERIFY(upf->isEnabled());
        QVERIFY(defaults->toolTip().contains(QStringLiteral("kind-760")));
    }

    // Before its Read a kind-760 servo asks for the Read; after it every button agrees with the
    // kind for as long as the servo stays, however often the poll runs.
    void aKind760StaysKnownFromItsReadOn()
    {
        SimulatedAdapter::Config config;
        config.servoKind = 760;
        Running r(home_.filePath(QStringLiteral("760b.trace")), config);
        const LinkState& state = r.program.session().state;
        QTRY_COMPARE(state.ReadOnlyKind, 760);
        const auto* defaults = r.program.window().findChild<QPushButton*>(QStringLiteral("vgcrnrbtnCornerButton9"));
        const auto* hint = r.program.window().findChild<QLabel*>(QStringLiteral("lblEditorHint"));
        QVERIFY(!defaults->isEnabled());
        QVERIFY(defaults->toolTip().contains(QStringLiteral("Press Read first")));
        r.click("vgcrnrbtnCornerButton2");  // Write
        QCOMPARE(r.lines().mid(r.lines().size() - 2),
                 (QStringList{"Error 05:Please check connect or module",
                              "The servo on the adapter is of a kind only Read recognises: press Read first."}));
        QCOMPARE(hint->text(), QStringLiteral("Press Read or Open to start editing"));

        r.click("vgcrnrbtnCornerButton1");  // Read
        const int polls = int(r.sent(0x8A));
        QTRY_VERIFY(r.sent(0x8A) >= polls + 3);
        QCOMPARE(state.ServoKind, 760);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Kind-760 servo: no parameters to edit here"));
        QVERIFY(!defaults->isEnabled());
        QVERIFY(defaults->toolTip().contains(QStringLiteral("kind-760")));
        r.click("vgcrnrbtnCornerButton2");
        QCOMPARE(r.lines().last(), QStringLiteral("Success write parameter!"));
    }

    // Cancelling the file dialog of UPF changes nothing: the servo leaves its boot loader, the poll
    // runs on and one line says so, with no error line and no next step about a lost adapter.
    void cancellingUpfChangesNothing()
    {
        CancelDialogs cancel;
        Running r(home_.filePath(QStringLiteral("upf.trace")), {}, &cancel);
        QVERIFY(r.ready());
        r.click("vgcrnrbtnCornerButton5");
        QCOMPARE(r.lines().last(), QStringLiteral("UPF cancelled: no firmware file was picked. The servo has left its "
                                                  "boot loader; nothing was changed."));
        QVERIFY(!r.adapter->bootLoader().inBootLoader());
        QVERIFY(r.program.context().poll.tmr1.isActive());
        const int polls = int(r.sent(0x8A));
        QTRY_VERIFY(r.sent(0x8A) > polls);
    }
};

QTEST_MAIN(ProgramTest)
#include "test_program.moc"
