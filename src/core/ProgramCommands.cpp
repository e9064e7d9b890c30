#include "core/ProgramCommands.h"

#include "files/HighLevelKey.h"
#include "firmware/FirmwareKeySetting.h"

ProgramCommands::ProgramCommands(AppContext& context, CommandSeams seams)
    : engineering(context.session.state, context.session.cxm1, seams.dialogs, seams.errors, xs1,
                  HighLevelKeyFromSettings()),
      servo(context.session, context.blockEditor, workingBlock, seams.keyboard, engineering),
      files(context.session, context.blockEditor, workingBlock, seams.dialogs, seams.errors),
      update(context.session, {context.poll.tmr1, xs1, seams.dialogs, seams.confirmation,
                               [this] { servo.imgReadClick(); }, [] { return FirmwareKeyByte(); }})
{
}
