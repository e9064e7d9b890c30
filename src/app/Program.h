#pragma once

#include "app/AppContext.h"
#include "app/QtUserSeams.h"
#include "app/TForm1.h"
#include "cipher/TXAes.h"
#include "files/EngineeringFiles.h"
#include "files/ParameterFiles.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/view/Form2Confirmation.h"
#include "firmware/view/TForm2.h"
#include "params/commands/ServoCommands.h"
#include "params/commands/WorkingBlock.h"

#include <memory>

// The whole program on one HID controller: the main window Form1, the dialog Form2 (created
// hidden right after it), and every side-bar command wired to its subsystem.
class Program {
public:
    Program(std::unique_ptr<HidController> controller, Sleeper& sleeper);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Lets the controller report adapters, the ones already plugged in included.
    void start() { context_.start(); }

    Session& session() { return context_.session; }
    TForm1& window() { return Form1; }

private:
    Commands commands();

    AppContext context_;
    TForm1 Form1;
    TForm2 Form2;
    TXAes xs1;
    QtFileDialogs dlgOpen1;
    QtErrorBox errorBox;
    QtKeyboardState keyboard;
    WorkingBlock workingBlock{};
    EngineeringFiles engineering;
    ServoCommands servo;
    ParameterFiles files;
    Form2Confirmation confirmation;
    FirmwareUpdate update;
};
