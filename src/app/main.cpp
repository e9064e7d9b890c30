#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/Program.h"
#include "app/RunHooks.h"
#include "app/ServoApplication.h"
#include "link/AdapterLock.h"
#include "link/hidapi/HidapiController.h"
#include "sim/SimulatedController.h"

#include <QCoreApplication>
#include <cstdlib>
#include <exception>

namespace {

std::unique_ptr<HidController> makeController(const RunOptions& options)
{
    if (!options.simulateKind) return std::make_unique<HidapiController>();
    SimulatedAdapter::Config config;
    config.servoKind = *options.simulateKind;
    return std::make_unique<SimulatedController>(std::make_shared<SimulatedAdapter>(config));
}

// The window's application object. Without a usable display the program ends with one sentence
// and a failure status.
std::unique_ptr<ServoApplication> openApplication(int& argc, char** argv)
{
    if (displayMissing(argc, argv)) {
        reportNoDisplay();
        std::exit(EXIT_FAILURE);
    }
    const DisplayFailureGuard guard;
    return std::make_unique<ServoApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv)
{
    ServoApplication::nameProgram();
    {
        // Help and version are answered before anything looks for a display.
        const QCoreApplication early(argc, argv);
        answerHelpAndVersion(early.arguments());
    }
    const std::unique_ptr<ServoApplication> app = openApplication(argc, argv);
    try {
        const RunOptions options = parseCommandLine(app->arguments());
        ThreadSleeper sleeper;
        AdapterLock lock;
        Program program(makeController(options), sleeper, &lock);
        TForm1& Form1 = program.window();
        Form1.setSimulated(options.simulateKind.has_value());
        RunHooks hooks(program.session().cxm1, Form1, options);
        Form1.show();
        program.start();
        return app->exec();
    } catch (const std::exception& error) {
        ServoApplication::showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ServoApplication::showException(QString());
    }
    return 0;
}
