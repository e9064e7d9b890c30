#pragma once

#include "link/NextSteps.h"
#include "params/commands/CommandOutcome.h"

#include <QStringList>

class MessageLog;

// The log lines of a command's outcome and the line that says what to try next, from one table
// keyed by command and outcome. `detail` fills a line's %1 (the parameters that differ, the
// reason a file was refused); a row without lines logs nothing of its own (the user said no, or
// the command already said why).
QStringList OutcomeLines(ServoCommand command, const CommandOutcome& outcome);

// Appends the outcome's lines and, when `nextStep`, after an error line what to try; after a write
// that failed once the adapter had taken part of it, what to do about a servo that holds a mix.
// `voice` words those two for the window or for servo-cli.
void ReportOutcome(MessageLog& log, ServoCommand command, const CommandOutcome& outcome, bool partlyWritten,
                   bool nextStep, StepVoice voice = StepVoice::Window);

// Lines logged on the way, before the outcome.
inline const QString kHighLevelRead = QStringLiteral("High Level Read Mode!");
inline const QString kHighLevelWrite = QStringLiteral("High Level Write Mode!");
