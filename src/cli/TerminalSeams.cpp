/*
 * Answers the commands' questions from the terminal. Errors go to standard error through CliOutput
 * and are remembered until reset. A yes/no question is answered yes by --yes, no when standard
 * input is not a terminal, and otherwise by what the user types.
 */
#include "cli/TerminalSeams.h"

#include "cli/CliOutput.h"
#include "firmware/FirmwareMessages.h"

#include <QTextStream>
#include <cstdio>
#include <unistd.h>

void StderrErrorBox::showError(const QString& text)
{
    // shown_ stays set until reset(), so a caller can clear it before a command and check it
    // after.
    shown_ = true;
    CliOutput::message(text);
}

bool TerminalConfirmation::confirm(const QString& modelName)
{
    return AskOnTerminal(fwmsg::modelQuestion(modelName), yes_);
}

bool AskOnTerminal(const QString& question, bool yes)
{
    if (yes) {
        CliOutput::message(question + QStringLiteral(" [y/N] yes (--yes)"));
        return true;
    }
    // Nothing is read from standard input when it is not a terminal; the question is still shown
    // with its answer of no.
    if (!isatty(STDIN_FILENO)) {
        CliOutput::message(question + QStringLiteral(" [y/N] no (no terminal to ask on; --yes answers yes)"));
        return false;
    }
    // The prompt goes straight to stderr and is flushed so that it shows before the read waits.
    std::fputs(question.toLocal8Bit().append(" [y/N] ").constData(), stderr);
    std::fflush(stderr);
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    // Only "y" or "yes", in any letter case and with surrounding spaces trimmed, answers yes. An
    // empty line or the end of input gives no.
    return answer == QStringLiteral("y") || answer == QStringLiteral("yes");
}
