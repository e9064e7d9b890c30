#include "app/Program.h"
#include "sim/SimulatedController.h"

#include <QPushButton>
#include <QtTest>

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

private slots:
    void sideBarButtonsRunTheirCommands()
    {
        NoSleep sleeper;
        AnswerYes yes;
        auto adapter = std::make_shared<SimulatedAdapter>(SimulatedAdapter::Config{});
        Program program(std::make_unique<SimulatedController>(adapter), sleeper, nullptr, {nullptr, &yes});
        program.window().show();
        program.start();
        const QStringList& log = program.session().cxm1.lines();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Servo plug-in!")), 5000);

        const struct {
            const char* button;
            QString lastLine;
        } cases[] = {
            {"vgcrnrbtnCornerButton1", QStringLiteral("Success read parameter!")},
            {"vgcrnrbtnCornerButton2", QStringLiteral("Success write parameter!")},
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
};

QTEST_MAIN(ProgramTest)
#include "test_program.moc"
