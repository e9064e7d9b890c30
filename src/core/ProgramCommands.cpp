/*
 * Wires every servo and file command to one context. The constructor builds the subsystems in
 * declared order from the context and the seams. The firmware update gets callbacks into servo for
 * reading and backing up parameters. planFileWrite reads the present image and plans a file
 * against it, and writePlan sends such a plan through the servo commands. offerRestore, installed
 * on the file commands, asks whether to restore a backup of the attached servo and then shows what
 * it holds.
 */
#include "core/ProgramCommands.h"

#include "files/HighLevelKey.h"
#include "files/ServoFacts.h"
#include "firmware/FirmwareKeySetting.h"
#include "params/commands/KindParameters.h"
#include "platform/UserSeams.h"

#include <QDir>

ProgramCommands::ProgramCommands(AppContext& appContext, CommandSeams seams)
    : context(appContext),
      errors(seams.errors),
      questions(seams.questions),
      engineering(context.session.state, context.session.cxm1, seams.dialogs, seams.errors, xs1,
                  HighLevelKeyFromSettings()),
      backups(context.session),
      servo(context.session, context.blockEditor, context.changes, workingBlock, seams.questions, engineering,
            backups),
      files(context.session, context.blockEditor, context.changes, workingBlock, seams.dialogs, seams.errors,
            seams.questions),
      update(context.session, {context.poll.tmr1, xs1, seams.dialogs, seams.confirmation,
                               [this] { servo.readParameters(); }, [this] { return servo.backUpPresent(); },
                               [] { return FirmwareKeyByte(); }})
{
    // The lambda captures this; files is a member, so it lives no longer than the object it calls
    // back into.
    files.setRestoreOffer([this](const QString& path, const FileWritePlan& plan) { return offerRestore(path, plan); });
}

std::optional<KindImage> ProgramCommands::readPresentImage()
{
    KindImage image;
    image.kind = context.session.state.ServoKind;
    // The kind comes from the link state; a failed read yields no image.
    if (!ReadParameterImage(context.session.channel, image.kind, image.bytes.data())) return std::nullopt;
    return image;
}

FileWritePlan ProgramCommands::planFileWrite(const QString& path, FileUse use)
{
    const std::optional<KindImage> present = readPresentImage();
    // Without the present bytes there is nothing to plan against, so the plan carries only
    // ReadFailed and a message.
    if (!present) {
        FileWritePlan plan;
        plan.outcome = Outcome::ReadFailed;
        plan.error = QStringLiteral("Cannot read the servo's parameters.");
        return plan;
    }
    return PlanFileWrite(path, *present, CurrentServoFacts(context.session).servo, use, errors);
}

CommandOutcome ProgramCommands::writePlan(const FileWritePlan& plan)
{
    return servo.writeFromFile(plan.present, plan.target, plan.scope);
}

bool ProgramCommands::offerRestore(const QString& path, const FileWritePlan& plan)
{
    QStringList offsets;
    // Offsets are listed in decimal: changed bytes at 3 and 17 show as "3, 17" in the question.
    for (std::size_t offset : plan.changedBytes) offsets << QString::number(offset);
    const QString question =
        QStringLiteral("%1 holds this servo's own bytes as they were (a backup). Restore %2 byte(s) (%3) of %4 "
                       "now? The servo's present bytes are kept in a backup first.")
            .arg(QDir::toNativeSeparators(path))
            .arg(plan.changedBytes.size())
            .arg(offsets.join(QStringLiteral(", ")), CurrentServoFacts(context.session).servo.name.trimmed());
    // Declining returns false, so the caller goes on to open only the parameters.
    if (!questions.ask(question, QStringLiteral("Restore"), QStringLiteral("Open parameters only"))) return false;
    // Keeping unsaved edits drops the restore, yet true is returned, so the offer counts as
    // handled and nothing is opened either.
    if (!context.changes.mayDiscardEdits(questions)) return true;
    const CommandOutcome restored = writePlan(plan);
    const auto& held = context.session.state.ServoImage;
    // A mismatch still shows the servo's image, since the servo was written and holds something,
    // though not what was planned.
    if (held && (restored.ok() || restored.outcome == Outcome::Mismatch)) {
        // Show what the servo now holds, as a Read would.
        context.changes.ShowParameters(held->kind, held->bytes.data());
        // The flag marks the editor as showing exactly what the servo holds.
        context.session.state.EditorMatchesServo = true;
    }
    return true;
}
