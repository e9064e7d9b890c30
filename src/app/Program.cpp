/*
 * Builds the program from one HID controller: the context that owns the session and editors, the
 * main window given the command hooks, and the real Qt dialogs unless a test supplies its own
 * through ProgramAnswers. The initialiser list follows the members' declaration order, so each
 * reference handed on already exists: Form1 for the dialogs' owner, and asked_ and the chosen file
 * dialogs for commands_. The hooks from commands() forward clicks to commands_'s servo, file and
 * update subsystems, or to context_.changes for closing and reverting.
 */
#include "app/Program.h"

#include "link/ServoText.h"

Program::Program(std::unique_ptr<HidController> controller, Sleeper& sleeper, ProgramAnswers answers)
    : context_(std::move(controller), sleeper),
      Form1(context_.session, context_.editor, context_.rules, context_.blockEditor, context_.changes,
            context_.presence, commands()),
      Form2(&Form1),
      dlgOpen1(&Form1, [this] { return ServoText(context_.session.state.ServoNameText); }),
      errorBox(&Form1),
      questions(&Form1),
      asked_(answers.questions ? *answers.questions : questions),
      confirmation(Form2, Form1),
      commands_(context_, {answers.dialogs ? *answers.dialogs : dlgOpen1, errorBox, confirmation, asked_})
{
    commands_.servo.setVerifyWrites(true);
    commands_.servo.setNextSteps(true);
    // The cipher component's error reports appear as a modal box over the main window.
    commands_.xs1.SetErrorReporter([this](const std::string& caption, const std::string& text) {
        ShowCipherMessage(&Form1, caption, text);
    });
}

// The hooks only run once the window is shown, when every member exists.
Commands Program::commands()
{
    return {
        // Shift held as the button is pressed chooses the engineering files.
        .imgReadClick = [this] { commands_.servo.read(keyboard.shiftHeld() ? ReadMode::HighLevel : ReadMode::Plain); },
        .img5Click =
            [this] {
                // The modifier is read when the button is clicked, so Shift held then picks the
                // engineering write.
                if (keyboard.shiftHeld())
                    commands_.servo.writeEngineering();
                else
                    commands_.servo.writeEditor();
            },
        .imgOpenClick = [this] { commands_.files.openFile(); },
        .imgSaveClick = [this] { commands_.files.saveFile(); },
        .imgUPFClick = [this] { commands_.update.update(); },
        .vgcrnrbtnCornerButton9Click = [this] { commands_.servo.restoreDefaults(); },
        .mayClose = [this] { return context_.changes.mayDiscardEdits(asked_); },
        .revert = [this] { context_.changes.revertAsked(asked_, context_.session.cxm1); },
    };
}
