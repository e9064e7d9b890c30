#include "core/AppContext.h"

AppContext::AppContext(std::unique_ptr<HidController> controller, Sleeper& sleeper)
    : session(sleeper),
      rules(editor, session.state),
      blockEditor(editor, session.panel, session.state),
      poll(session, &blockEditor),
      jv1(std::move(controller)),
      presence(session, *jv1, poll.tmr1)
{
}
