#include "app/Program.h"

#include "files/HighLevelKey.h"
#include "firmware/FirmwareKeySetting.h"

Program::Program(std::unique_ptr<HidController> controller, Sleeper& sleeper)
    : context_(std::move(controller), sleeper),
      Form1(context_.session, context_.editor, context_.rules, context_.blockEditor, context_.presence, commands()),
      Form2(&Form1),
      dlgOpen1(&Form1),
      errorBox(&Form1),
      engineering(context_.session.state, context_.session.cxm1, dlgOpen1, errorBox, xs1, HighLevelKeyFromSettings()),
      servo(context_.session, context_.blockEditor, workingBlock, keyboard, engineering),
      files(context_.session, context_.blockEditor, workingBlock, dlgOpen1, errorBox),
      confirmation(Form2, Form1),
      update(context_.session, {context_.poll.tmr1, xs1, dlgOpen1, confirmation, [this] { servo.imgReadClick(); },
                                [] { return FirmwareKeyByte(); }})
{
    xs1.SetErrorReporter([this](const std::string& caption, const std::string& text) {
        ShowCipherMessage(&Form1, caption, text);
    });
}

// The hooks only run once the window is shown, when every member exists.
Commands Program::commands()
{
    return {
        .imgReadClick = [this] { servo.imgReadClick(); },
        .img5Click = [this] { servo.img5Click(); },
        .imgOpenClick = [this] { files.imgOpenClick(); },
        .imgSaveClick = [this] { files.imgSaveClick(); },
        .imgUPFClick = [this] { update.imgUPFClick(); },
        .vgcrnrbtnCornerButton9Click = [this] { servo.vgcrnrbtnCornerButton9Click(); },
    };
}
