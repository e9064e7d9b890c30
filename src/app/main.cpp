#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/RunHooks.h"
#include "app/ServoApplication.h"
#include "link/AdapterLock.h"
#include "link/hidapi/HidapiController.h"
#include "sim/SimulatedController.h"

#include <exception>

namespace {

std::unique_ptr<HidController> makeController(const RunOptions& options)
{
    if (!options.simulateKind) return std::make_unique<HidapiController>();
    SimulatedAdapter::Config config;
    config.servoKind = *options.simulateKind;
    return std::make_unique<SimulatedController>(std::make_shared<SimulatedAdapter>(config));
}

}  // namespace

int main(int argc, char** argv)
{
    ServoApplication app(argc, argv);
    try {
        const RunOptions options = parseCommandLine(app.arguments());
        ThreadSleeper sleeper;
        AdapterLock lock;
        Program program(makeController(options), sleeper, &lock);
        TForm1& Form1 = program.window();
        Form1.setSimulated(options.simulateKind.has_value());
        RunHooks hooks(program.session().cxm1, Form1, options);
        Form1.show();
        program.start();
        return app.exec();
    } catch (const std::exception& error) {
        ServoApplication::showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ServoApplication::showException(QString());
    }
    return 0;
}
