/*
 * A single-shot timer, armed by start(), runs tell() once after the delay. tell() reads the
 * adapter status the view shows and appends at most one line to the session log: the no-adapter
 * line, or, for a refused adapter, the line naming the first listed rule file that exists.
 */
#include "link/AdapterNotice.h"

#include <QFileInfo>

QString RuleInstalledButDeniedLine(const QString& ruleFile)
{
    return QStringLiteral("The udev rule %1 is installed, but access to the adapter is still denied: run "
                          "\"sudo udevadm control --reload\", then unplug the adapter and plug it in again.")
        .arg(ruleFile);
}

AdapterNotice::AdapterNotice(Session& session, std::chrono::milliseconds delay, QStringList ruleFiles,
                             QObject* parent)
    : QObject(parent), s_(session), ruleFiles_(std::move(ruleFiles))
{
    timer_.setSingleShot(true);
    timer_.setInterval(delay);
    connect(&timer_, &QTimer::timeout, this, &AdapterNotice::tell);
}

void AdapterNotice::tell()
{
    switch (s_.shown.adapter()) {
    case AdapterStatus::Connected:
        return;
    case AdapterStatus::None:
        s_.cxm1.append(kNoAdapterLine);
        return;
    case AdapterStatus::Unusable:
        return;  // its own line said what to try
    case AdapterStatus::AccessDenied:
        break;
    }
    // When no listed rule file exists, nothing more is added: the access-denied line already said
    // to install the rule.
    for (const QString& rule : ruleFiles_) {
        if (QFileInfo::exists(rule)) {
            s_.cxm1.append(RuleInstalledButDeniedLine(rule));
            return;
        }
    }
}
