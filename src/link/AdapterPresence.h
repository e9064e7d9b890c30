#pragma once

#include "link/HidController.h"
#include "link/Session.h"

#include <QObject>
#include <QTimer>

// Finds the adapter, takes it, brings it into its ready state and announces it; handles its
// removal and the closing of the window. Bound to the controller's arrival and unplug signals;
// the owner starts the controller once this object exists.
class AdapterPresence : public QObject {
    Q_OBJECT
public:
    AdapterPresence(Session& session, HidController& jv1, QTimer& tmr1, QObject* parent = nullptr);

    void jv1Arrival(const HidDeviceInfo& device);
    void jv1DeviceUnplug();
    void FormDestroy();

    void OpenAdapter();
    void ResetAdapterState();
    bool AdapterHandshake();

    // While another program holds the adapter: tries to take it again, on every tick of the poll.
    void retryLockedAdapter();

private:
    // Tells the log and the indicator why an adapter that is there cannot be used.
    void reportUnusable(CheckOutFailure failure);

    Session& s_;
    HidController& jv1_;
    QTimer& tmr1_;
};

inline const QString kAccessDeniedLine = QStringLiteral(
    "Adapter found but access denied: install packaging/70-servo-adapter.rules into /etc/udev/rules.d "
    "and replug the adapter.");
inline const QString kHandshakeFailedLine = QStringLiteral(
    "Adapter found but it did not answer its handshake: unplug the adapter and plug it in again.");

// An adapter that could not be opened for another reason than access rights; `reason` is the system's.
QString CannotOpenLine(const std::string& reason);
// An adapter another program holds; `holder` names it ("servo-cli (pid 4711)").
QString AdapterBusyLine(const QString& holder);
// The adapter that `holder` held has been taken after all.
QString AdapterTakenLine(const QString& holder);
