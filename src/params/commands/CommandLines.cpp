/*
 * Maps each pair of servo command and outcome to the messages shown afterwards, through one static
 * table. OutcomeLines gives the row's fixed lines with %1 filled from the outcome's detail.
 * ReportOutcome logs those lines and then, when its caller asks, a next-step hint and a
 * partly-written recovery line, with servo-cli wording when the voice is Terminal and the row has
 * such a text. A pair without a row produces no message and no hint.
 */
#include "params/commands/CommandLines.h"

#include "link/MessageLog.h"

namespace {

const char* const kReadDone = "Success read parameter!";
const char* const kWriteDone = "Success write parameter!";
// The read-back lines follow kWriteDone in the same rows, so a write that went through but could
// not be checked still reports success first; %1 in kReadBackDiffers takes the outcome's detail.
const char* const kReadBackFailed = "Read back failed: the servo's parameters could not be compared.";
const char* const kReadBackDiffers = "Read back: the servo holds other values for %1.";
const char* const kWriteNotReady = "Error 05:Please check connect or module";
// Serves NotReady, Busy and NoServo of Write and HighLevelWrite; Restore ends the same sentence
// with restoring again.
const char* const kCheckConnection =
    "Check that the servo is plugged in and the lamp at the bottom left is green, then press Write again.";
const char* const kCheckConnectionRestore =
    "Check that the servo is plugged in and the lamp at the bottom left is green, then restore again.";
const char* const kNothingToWrite = "Nothing to write: the servo holds these values";
const char* const kReadNotReady = "Error 01:Please check connect of module!";
// Shown for NotRead on Write, HighLevelWrite and Restore alike.
const char* const kReadFirst = "The servo on the adapter is of a kind only Read recognises: press Read first.";
const char* const kWaitForLamp = "Wait until the lamp at the bottom left is green (adapter connected), then press Read again.";
// The terminal's words for the lines above: servo-cli has no buttons and no lamp.
const char* const kCheckConnectionCli =
    "Check that the adapter is plugged in and the servo attached, then run the command again.";
// The servo-cli counterpart of kWaitForLamp for Read's NotReady and Busy rows.
const char* const kWaitForAdapterCli = "Check that the adapter is plugged in, then run the command again.";
const char* const kReadFirstCli =
    "The servo on the adapter is of a kind only Read recognises: run servo-cli read first.";

// One table entry: the lines always shown for a command's outcome, plus the hints that
// ReportOutcome adds only when its caller asks for them.
struct Row {
    ServoCommand command;
    Outcome outcome;
    std::initializer_list<const char*> lines;  // %1: the outcome's detail
    // Logged after the lines when the caller asks for a next step; null means the outcome has
    // none.
    const char* nextStep = nullptr;
    const char* partlyWritten = nullptr;       // after a write the adapter took part of
    // The same for servo-cli where the window's text names a control; null: the text serves both.
    const char* terminalNextStep = nullptr;
    const char* terminalPartlyWritten = nullptr;
};

// Each command and outcome pair appears at most once; a pair with no row, such as a Read ending in
// Mismatch, yields no lines at all. Rows whose only line is "%1" show the detail as the whole
// message. Restore's ReadFailed row has no terminal texts and its WriteFailed row no terminal
// partly-written text, so servo-cli shows the window wording there. Among the Default rows only
// Refused has a next step, and none has a partly-written line.
const Row kRows[] = {
    {ServoCommand::Read, Outcome::Done, {kReadDone}},
    {ServoCommand::Read, Outcome::NoEditor,
     {"A kind-760 servo was found: its parameters are not shown and it has no factory settings to restore. UPF "
      "updates its firmware; as its name is not read, UPF asks whether the file's model is right."}},
    {ServoCommand::Read, Outcome::NotReady, {kReadNotReady}, kWaitForLamp, nullptr, kWaitForAdapterCli},
    {ServoCommand::Read, Outcome::Busy, {kReadNotReady}, kWaitForLamp, nullptr, kWaitForAdapterCli},
    {ServoCommand::Read, Outcome::NoAnswer, {"Error 02:Please check connect of module!"},
     "No servo answered: check that the servo is plugged into the adapter the right way round, then press "
     "Read again. A servo whose firmware update was cut short answers nothing until it is flashed again with "
     "the same file (UPF).",
     nullptr,
     "No servo answered: check that the servo is plugged into the adapter the right way round, then run the "
     "command again. A servo whose firmware update was cut short answers nothing until it is flashed again with "
     "the same file (servo-cli flash FILE)."},
    {ServoCommand::Read, Outcome::ReadFailed, {"Error 03:Can't read parameter!"},
     "The servo stopped answering: push its plug firmly into the adapter and press Read again.", nullptr,
     "The servo stopped answering: push its plug firmly into the adapter and run the command again."},

    {ServoCommand::Write, Outcome::Done, {kWriteDone}},
    {ServoCommand::Write, Outcome::NotReady, {kWriteNotReady}, kCheckConnection, nullptr, kCheckConnectionCli},
    {ServoCommand::Write, Outcome::Busy, {kWriteNotReady}, kCheckConnection, nullptr, kCheckConnectionCli},
    {ServoCommand::Write, Outcome::NoServo, {kWriteNotReady}, kCheckConnection, nullptr, kCheckConnectionCli},
    {ServoCommand::Write, Outcome::NothingToWrite, {kNothingToWrite}},
    {ServoCommand::Write, Outcome::NotRead, {kWriteNotReady}, kReadFirst, nullptr, kReadFirstCli},
    {ServoCommand::Write, Outcome::ReadFailed, {"Error 04:Can't read parameter!"},
     "Nothing was written: the servo did not answer. Push its plug firmly into the adapter and press Write "
     "again.",
     nullptr, "Nothing was written: the servo did not answer. Push its plug firmly into the adapter and run the "
     "write again."},
    {ServoCommand::Write, Outcome::ValuesUnknown, {"%1"}},
    {ServoCommand::Write, Outcome::FileRefused, {"%1"}},
    {ServoCommand::Write, Outcome::WriteFailed, {"Error 06:Can't write parameter!"},
     "The servo did not take all of the values: push its plug firmly into the adapter, press Read to see what it "
     "holds, then Write again.",
     "The servo may now hold part of the new values: press Write again once the adapter answers",
     "The servo did not take all of the values: push its plug firmly into the adapter, run servo-cli read to see "
     "what it holds, then write again.",
     "The servo may now hold part of the new values: run the write again once the adapter answers"},
    {ServoCommand::Write, Outcome::ReadBackFailed, {kWriteDone, kReadBackFailed}},
    {ServoCommand::Write, Outcome::Mismatch, {kWriteDone, kReadBackDiffers}},

    {ServoCommand::HighLevelWrite, Outcome::Done, {kWriteDone}},
    {ServoCommand::HighLevelWrite, Outcome::NotReady, {kWriteNotReady}, kCheckConnection, nullptr, kCheckConnectionCli},
    {ServoCommand::HighLevelWrite, Outcome::Busy, {kWriteNotReady}, kCheckConnection, nullptr, kCheckConnectionCli},
    {ServoCommand::HighLevelWrite, Outcome::NoServo, {kWriteNotReady}, kCheckConnection, nullptr, kCheckConnectionCli},
    {ServoCommand::HighLevelWrite, Outcome::NothingToWrite, {kNothingToWrite}},
    {ServoCommand::HighLevelWrite, Outcome::NotRead, {kWriteNotReady}, kReadFirst, nullptr, kReadFirstCli},
    {ServoCommand::HighLevelWrite, Outcome::FileRefused, {"Error 506:Can't write parameter!"},
     "Nothing was sent: pick an engineering file (.svc) that Shift+Read made from this kind of servo.", nullptr,
     "Nothing was sent: give load-svc an engineering file (.svc) that dump-svc made from this kind of servo."},
    {ServoCommand::HighLevelWrite, Outcome::WriteFailed, {"Error 507:Can't write parameter!"},
     "The servo did not take all of the engineering file: push its plug firmly into the adapter and try "
     "Shift+Write again.",
     "The servo may now hold part of the engineering file's values: press Shift+Write again once the adapter "
     "answers",
     "The servo did not take all of the engineering file: push its plug firmly into the adapter and run load-svc "
     "again.",
     "The servo may now hold part of the engineering file's values: run load-svc again once the adapter answers"},
    {ServoCommand::HighLevelWrite, Outcome::ReadBackFailed, {kWriteDone, kReadBackFailed}},
    {ServoCommand::HighLevelWrite, Outcome::Mismatch, {kWriteDone, kReadBackDiffers}},

    {ServoCommand::Default, Outcome::Done, {"Success to default!"}},
    {ServoCommand::Default, Outcome::NotReady, {"Default: nothing done, no adapter is ready."}},
    {ServoCommand::Default, Outcome::NotAllowed, {"Default: nothing done. %1"}},
    {ServoCommand::Default, Outcome::Refused, {"Error! Can't set default!"},
     "The factory settings were not restored: push the servo's plug firmly into the adapter and press "
     "Default again.",
     nullptr,
     "The factory settings were not restored: push the servo's plug firmly into the adapter and run servo-cli "
     "default again."},

    {ServoCommand::Restore, Outcome::Done, {kWriteDone}},
    {ServoCommand::Restore, Outcome::NotReady, {kWriteNotReady}, kCheckConnectionRestore, nullptr, kCheckConnectionCli},
    {ServoCommand::Restore, Outcome::Busy, {kWriteNotReady}, kCheckConnectionRestore, nullptr, kCheckConnectionCli},
    {ServoCommand::Restore, Outcome::NoServo, {kWriteNotReady}, kCheckConnectionRestore, nullptr, kCheckConnectionCli},
    {ServoCommand::Restore, Outcome::NothingToWrite, {kNothingToWrite}},
    {ServoCommand::Restore, Outcome::NotRead, {kWriteNotReady}, kReadFirst, nullptr, kReadFirstCli},
    {ServoCommand::Restore, Outcome::ReadFailed, {"Error 04:Can't read parameter!"},
     "Nothing was written: the servo did not answer. Push its plug firmly into the adapter and restore again."},
    {ServoCommand::Restore, Outcome::FileRefused, {"%1"}},
    {ServoCommand::Restore, Outcome::WriteFailed, {"Error 06:Can't write parameter!"},
     "The servo did not take all of the values: push its plug firmly into the adapter, press Read to see what it "
     "holds, then restore again.",
     "The servo may now hold part of the restored values: restore again once the adapter answers",
     "The servo did not take all of the values: push its plug firmly into the adapter, run servo-cli read to see "
     "what it holds, then restore again."},
    {ServoCommand::Restore, Outcome::ReadBackFailed, {kWriteDone, kReadBackFailed}},
    {ServoCommand::Restore, Outcome::Mismatch, {kWriteDone, kReadBackDiffers}},
};

// Added to a partly-written line when the command kept a backup first; %1 is the file.
const char* const kBackupClause = ", or open the backup %1 and write it";
// Appended to the partly-written line before its closing period, e.g. "restore again once the
// adapter answers, or run servo-cli restore FILE."
const char* const kBackupClauseCli = ", or run servo-cli restore %1";

// Linear scan of kRows; null when the pair has no row.
const Row* rowFor(ServoCommand command, Outcome outcome)
{
    for (const Row& row : kRows)
        if (row.command == command && row.outcome == outcome) return &row;
    return nullptr;
}

}  // namespace

// Turns the row's lines into the message in table order; an unknown pair gives an empty list.
QStringList OutcomeLines(ServoCommand command, const CommandOutcome& outcome)
{
    QStringList lines;
    if (const Row* row = rowFor(command, outcome.outcome))
        for (const char* line : row->lines) {
            const QString text = QString::fromUtf8(line);
            // Only lines carrying %1 get the detail; the rest are taken as written, so a detail
            // never lands in a line without a placeholder.
            lines << (text.contains(QLatin1String("%1")) ? text.arg(outcome.detail) : text);
        }
    return lines;
}

// Logs the outcome lines first, then the next step if both the caller and the row have one, then
// the partly-written line; the caller's two flags decide whether either hint applies.
void ReportOutcome(MessageLog& log, ServoCommand command, const CommandOutcome& outcome, bool partlyWritten,
                   bool nextStep, StepVoice voice)
{
    for (const QString& line : OutcomeLines(command, outcome)) log.append(line);
    const Row* row = rowFor(command, outcome.outcome);
    // Without a row there is nothing to hint, and OutcomeLines has already logged nothing.
    if (!row) return;
    const bool terminal = voice == StepVoice::Terminal;
    // The terminal wording is used only when the voice is Terminal and the row has one; otherwise
    // the window wording is used.
    const auto spoken = [terminal](const char* window, const char* cli) {
        return QString::fromUtf8(terminal && cli ? cli : window);
    };
    // Example: Write ending in NotReady with nextStep set logs "Error 05:Please check connect or
    // module", then kCheckConnection, or kCheckConnectionCli for the terminal.
    if (nextStep && row->nextStep) log.append(spoken(row->nextStep, row->terminalNextStep));
    if (partlyWritten && row->partlyWritten) {
        QString step = spoken(row->partlyWritten, row->terminalPartlyWritten);
        // The backup file replaces the clause's %1; an empty backup name leaves the clause out.
        if (!outcome.backup.isEmpty()) step += spoken(kBackupClause, kBackupClauseCli).arg(outcome.backup);
        // The partly-written texts end without a period, so one is added after the optional
        // clause.
        log.append(step + QLatin1Char('.'));
    }
}
