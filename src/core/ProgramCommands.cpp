#include "core/ProgramCommands.h"

#include "files/HighLevelKey.h"
#include "files/ServoFacts.h"
#include "firmware/FirmwareKeySetting.h"
#include "params/commands/KindParameters.h"

ProgramCommands::ProgramCommands(AppContext& appContext, CommandSeams seams)
    : context(appContext),
      errors(seams.errors),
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
}

std::optional<KindImage> ProgramCommands::readPresentImage()
{
    KindImage image;
    image.kind = context.session.state.ServoKind;
    if (!ReadParameterImage(context.session.channel, image.kind, image.bytes.data())) return std::nullopt;
    return image;
}

FileWritePlan ProgramCommands::planFileWrite(const QString& path, FileUse use)
{
    const std::optional<KindImage> present = readPresentImage();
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
