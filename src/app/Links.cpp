/*
 * Builds the three addresses once, as fragments of the build-time SERVO_PROJECT_URL, and returns
 * the same object on every call.
 */
#include "app/Links.h"

const LinkTargets& projectLinks()
{
    // SERVO_PROJECT_URL comes from the build (src/app/CMakeLists.txt).
    static const QString home = QStringLiteral(SERVO_PROJECT_URL);
    static const LinkTargets targets{
        QUrl(home + QStringLiteral("#readme")),
        QUrl(home + QStringLiteral("#using-the-tool")),
        QUrl(home + QStringLiteral("#the-parameters")),
    };
    return targets;
}
