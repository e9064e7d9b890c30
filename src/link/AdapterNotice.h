#pragma once

#include "link/Session.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>

// Where the adapter's udev rule may be installed.
inline const QStringList kUdevRuleFiles{
    QStringLiteral("/etc/udev/rules.d/70-servo-adapter.rules"),
    QStringLiteral("/usr/lib/udev/rules.d/70-servo-adapter.rules"),
    QStringLiteral("/lib/udev/rules.d/70-servo-adapter.rules"),
    QStringLiteral("/usr/local/lib/udev/rules.d/70-servo-adapter.rules"),
};

inline const QString kNoAdapterLine = QStringLiteral(
    "No adapter found: plug the USB servo programming adapter into this computer, then attach a servo to it.");

// The line for an adapter refused although its udev rule at `ruleFile` is installed.
QString RuleInstalledButDeniedLine(const QString& ruleFile);

// A while after start, one line for a user who sees nothing happen: what to plug in, or, for an
// adapter refused although its udev rule is installed, how to make the rule count. Silent when
// the adapter works or has already said why it cannot be used.
class AdapterNotice : public QObject {
    Q_OBJECT
public:
    AdapterNotice(Session& session, std::chrono::milliseconds delay, QStringList ruleFiles = kUdevRuleFiles,
                  QObject* parent = nullptr);

    void start() { timer_.start(); }

private:
    void tell();

    Session& s_;
    QStringList ruleFiles_;
    QTimer timer_;
};
