#include "core/ProgramCommands.h"

#include "files/HighLevelKey.h"
#include "firmware/FirmwareKeySetting.h"

ProgramCommands::ProgramCommands(AppContext& context, CommandSeams seams)
    : engineering(context.session.state, context.session.cxm1, seams.dialogs, seams.errors, xs1,
                  HighLevelKeyFromSettings()),
      backups(context.session),
      servo(context.session, context.blockEditor, context.changes, workingBlock, seams.keyboard, seams.questions,
            engineering, backups),
      files(context.session, context.blockEditor, context.changes, workingBlock, seams.dialogs, seams.errors,
            seams.questions),
      update(context.session, {context.poll.tmr1, xs1, seams.dialogs, seams.confirmation,
                               [this] { servo.readParameters(); }, [this] { return servo.backUpPresent(); },
                               [] { return FirmwareKeyByte(); }})
{
}
