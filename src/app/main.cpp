/*
 * Starts the program: answers help and version first, ends when no display is usable, then builds
 * a controller for the real adapter or a simulated one, wrapped to trace reports to a file when
 * asked. The Program takes the controller, its window is shown, and the program's start waits
 * until after the first frame before the event loop runs. Exceptions thrown during setup or the
 * loop are shown through ServoApplication.
 */
#include "app/AfterFirstFrame.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/Program.h"
#include "app/RunHooks.h"
#include "app/ServoApplication.h"
#include "app/artwork/Artwork.h"
#include "link/ReportTrace.h"
#include "link/hidapi/HidapiController.h"
#include "platform/ParentConsole.h"
#include "sim/SimulatedController.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <exception>

namespace {

std::unique_ptr<HidController> makeController(const RunOptions& options, std::optional<ReportTrace>& trace)
{
    std::unique_ptr<HidController> controller;
    // No simulated kind means the real adapter through hidapi; otherwise the simulation uses the
    // requested kind and seed.
    if (!options.simulateKind) {
        controller = std::make_unique<HidapiController>();
    } else {
        SimulatedAdapter::Config config;
        config.servoKind = *options.simulateKind;
        config.servoSeed = options.simulateSeed;
        controller = std::make_unique<SimulatedController>(std::make_shared<SimulatedAdapter>(config));
    }
    // Without a trace file the controller is returned unwrapped and trace stays empty.
    if (options.traceFile.isEmpty()) return controller;
    // The trace is built in the caller's optional, so it is owned outside the controller that
    // reports to it.
    trace.emplace(options.traceFile);
    if (!trace->ok()) {
        std::fprintf(stderr, "%s: cannot be written (%s).\n", qPrintable(options.traceFile),
                     qPrintable(trace->errorString()));
        std::exit(EXIT_FAILURE);
    }
    return std::make_unique<TracedController>(std::move(controller), *trace);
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
    useParentConsole();
    ServoApplication::nameProgram();
    {
        // Help and version are answered before anything looks for a display.
        const QCoreApplication early(argc, argv);
        answerHelpAndVersion(early.arguments());
    }
    // The brace block has destroyed the early QCoreApplication before this one is built, as Qt
    // allows one application object at a time.
    const std::unique_ptr<ServoApplication> app = openApplication(argc, argv);
    try {
        const RunOptions options = parseCommandLine(app->arguments());
        ThreadSleeper sleeper;
        std::optional<ReportTrace> trace;  // outlives the program's controller
        Program program(makeController(options, trace), sleeper);
        TForm1& Form1 = program.window();
        Form1.setSimulated(options.simulateKind.has_value());
        RunHooks hooks(program.session().cxm1, Form1, options);
        Form1.show();
        // The adapter's handshake waits on the device: the window is on screen before it starts.
        new AfterFirstFrame(Form1, [&program] {
            ServoApplication::setWindowIcon(artwork::applicationIcon());
            // program is captured by reference and lives on main's stack until exec returns.
            program.start();
        });
        return app->exec();
    } catch (const std::exception& error) {
        ServoApplication::showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ServoApplication::showException(QString());
    }
    // After an exception has been shown the program still ends with status 0.
    return 0;
}
