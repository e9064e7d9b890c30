/*
 * Decides, before the window exists, whether no display server can be found. While a
 * DisplayFailureGuard lives, it also replaces Qt's message handler so that a fatal platform
 * message prints one sentence and exits with EXIT_FAILURE instead of aborting. The guard's
 * constructor keeps the handler it replaced in previousHandler. endOnFatal passes every non-fatal
 * message on to that handler, and the destructor installs it again.
 */
#include "app/DisplayCheck.h"

#include "app/DisplayServer.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Written by the guard's constructor. It is read by endOnFatal for non-fatal messages and by the
// destructor.
QtMessageHandler previousHandler = nullptr;

bool environmentSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

// Qt reads "-platform NAME" and "--platform NAME" itself.
bool platformArgument(int argc, char** argv)
{
    // The loop stops one short of the last argument, so a -platform given last, with no name after
    // it, does not count. With "prog -platform xcb", argc is 3 and i = 1 matches.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

void endOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    reportNoDisplay();
    std::_Exit(EXIT_FAILURE);  // inside the application's construction: nothing left to tidy
}

}  // namespace

bool displayMissing(int argc, char** argv)
{
    // Where a platform is named by argument or environment, Qt is left to start it, whatever the
    // display variables say.
    if (!windowsNeedDisplayServer() || platformArgument(argc, argv) || environmentSet("QT_QPA_PLATFORM")) return false;
    return !environmentSet("DISPLAY") && !environmentSet("WAYLAND_DISPLAY");
}

void reportNoDisplay()
{
    std::fputs("servo-programmer: cannot open the window: no display is available "
               "(DISPLAY and WAYLAND_DISPLAY are not set or cannot be reached).\n",
               stderr);
    std::fflush(stderr);
}

DisplayFailureGuard::DisplayFailureGuard()
{
    previousHandler = qInstallMessageHandler(endOnFatal);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    qInstallMessageHandler(previousHandler);
}
