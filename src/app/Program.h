#pragma once

#include "app/QtUserSeams.h"
#include "app/TForm1.h"
#include "core/AppContext.h"
#include "core/ProgramCommands.h"
#include "firmware/view/Form2Confirmation.h"
#include "firmware/view/TForm2.h"
#include "link/AdapterNotice.h"
#include "link/NextSteps.h"

#include <memory>

// The whole program on one HID controller: the main window Form1, the dialog Form2 (created
// hidden right after it), and every side-bar command wired to its subsystem.
// Seams a test answers in place of the real dialogs and questions; null ones stay real.
struct ProgramAnswers {
    FileDialogs* dialogs = nullptr;
    Questions* questions = nullptr;
};

class Program {
public:
    Program(std::unique_ptr<HidController> controller, Sleeper& sleeper, ProgramAnswers answers = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Lets the controller report adapters, the ones already plugged in included.
    void start()
    {
        context_.start();
        adapterNotice_.start();
    }

    Session& session() { return context_.session; }
    TForm1& window() { return Form1; }
    AppContext& context() { return context_; }

private:
    Commands commands();

    AppContext context_;
    TForm1 Form1;
    TForm2 Form2;
    QtFileDialogs dlgOpen1;
    QtErrorBox errorBox;
    QtQuestions questions;
    Questions& asked_;
    QtKeyboardState keyboard;
    Form2Confirmation confirmation;
    ProgramCommands commands_;
    AdapterNotice adapterNotice_{context_.session, std::chrono::seconds(5)};
    NextSteps nextSteps_{context_.session.cxm1, context_.session.state};
};
