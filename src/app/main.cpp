#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/QtUserSeams.h"
#include "app/RunHooks.h"
#include "app/ServoApplication.h"
#include "app/TForm1.h"
#include "cipher/TXAes.h"
#include "firmware/FirmwareKeySetting.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/view/Form2Confirmation.h"
#include "firmware/view/TForm2.h"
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
        AppContext context(makeController(options), sleeper);
        Commands commands;
        FirmwareUpdate* upf = nullptr;
        commands.imgUPFClick = [&upf] { upf->imgUPFClick(); };
        TForm1 Form1(context.session, context.editor, context.rules, context.blockEditor, context.presence,
                     commands);
        TForm2 Form2(&Form1);
        TXAes xs1;
        QtFileDialogs dlgOpen1(&Form1);
        Form2Confirmation confirmation(Form2, Form1);
        FirmwareUpdate update(context.session, {context.poll.tmr1, xs1, dlgOpen1, confirmation,
                                                [&Form1] { Form1.imgReadClick(); }, [] { return FirmwareKeyByte(); }});
        upf = &update;
        RunHooks hooks(context.session.cxm1, Form1, options);
        Form1.show();
        context.start();
        return app.exec();
    } catch (const std::exception& error) {
        ServoApplication::showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ServoApplication::showException(QString());
    }
    return 0;
}
