#pragma once

#include "link/LinkState.h"
#include "link/MessageLog.h"

#include <QObject>
#include <QString>
#include <optional>

// What to try after an error line of the log: one plain line, from one table that holds every
// error line next to its explanation (or to the reason it needs none).

// Who reads a next-step line: the window names its buttons and lamp, the terminal servo-cli's
// commands.
enum class StepVoice { Window, Terminal };

// The line to add after `line`; nullopt when `line` is no error, or one that already says what to
// do. The servo's name in `state` makes some lines concrete.
std::optional<QString> NextStepAfter(const QString& line, const LinkState& state,
                                     StepVoice voice = StepVoice::Window);

// True when the table has a row for `line`: an explanation or a recorded "needs none".
bool NextStepKnows(const QString& line);

// Adds the next step after every error line appended to `log`.
class NextSteps : public QObject {
    Q_OBJECT
public:
    NextSteps(MessageLog& log, const LinkState& state, QObject* parent = nullptr, StepVoice voice = StepVoice::Window);

private:
    MessageLog& log_;
    const LinkState& state_;
    StepVoice voice_;
};
