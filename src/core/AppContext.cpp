/*
 * Builds the context's parts in their declared order, each handed the parts it works on.
 */
#include "core/AppContext.h"

AppContext::AppContext(std::unique_ptr<HidController> controller, Sleeper& sleeper)
    : session(sleeper),
      rules(editor, session.state),
      blockEditor(editor, session.shown),
      changes(editor, blockEditor),
      poll(session, &changes),
      jv1(std::move(controller)),
      presence(session, *jv1, poll.tmr1)
{
}
