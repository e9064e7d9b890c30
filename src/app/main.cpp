#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/QtUserSeams.h"
#include "app/RunHooks.h"
#include "app/ServoApplication.h"
#include "app/TForm1.h"
#include "cipher/TXAes.h"
#include "files/EngineeringFiles.h"
#include "files/HighLevelKey.h"
#include "files/ParameterFiles.h"
#include "firmware/FirmwareKeySetting.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/view/Form2Confirmation.h"
#include "firmware/view/TForm2.h"
#include "link/hidapi/HidapiController.h"
#include "params/commands/ServoCommands.h"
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
        ServoCommands* servo = nullptr;
        ParameterFiles* files = nullptr;
        commands.imgReadClick = [&servo] { servo->imgReadClick(); };
        commands.img5Click = [&servo] { servo->img5Click(); };
        commands.vgcrnrbtnCornerButton9Click = [&servo] { servo->vgcrnrbtnCornerButton9Click(); };
        commands.imgOpenClick = [&files] { files->imgOpenClick(); };
        commands.imgSaveClick = [&files] { files->imgSaveClick(); };
        TForm1 Form1(context.session, context.editor, context.rules, context.blockEditor, context.presence,
                     commands);
        Form1.setSimulated(options.simulateKind.has_value());
        TForm2 Form2(&Form1);
        TXAes xs1;
        xs1.SetErrorReporter([&Form1](const std::string& caption, const std::string& text) {
            ShowCipherMessage(&Form1, caption, text);
        });
        QtFileDialogs dlgOpen1(&Form1);
        QtErrorBox errorBox(&Form1);
        QtKeyboardState keyboard;
        WorkingBlock workingBlock{};
        EngineeringFiles engineering(context.session.state, context.session.cxm1, dlgOpen1, errorBox, xs1,
                                     HighLevelKeyFromSettings());
        ServoCommands servoCommands(context.session, context.blockEditor, workingBlock, keyboard, engineering);
        ParameterFiles parameterFiles(context.session, context.blockEditor, workingBlock, dlgOpen1, errorBox);
        servo = &servoCommands;
        files = &parameterFiles;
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
